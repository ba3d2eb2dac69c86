#pragma once
// Shared set-up of the progress tests: the types registered once per process, a fresh store
// and fresh in-memory level indices for every test.

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Registry.h"
#include "progress/SaveData.h"
#include "progress/register_progress.h"

inline void register_progress_once() {
    static const bool done = [] {
        engine::register_engine_types(engine::Registry::instance());
        register_progress_types(engine::Registry::instance());
        return true;
    }();
    (void)done;
}

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        register_progress_once();
        engine::Prefs::use(std::make_unique<engine::PrefsStore>());
        engine::Console::instance().clear();
        save.CurrentLevel = save.CurrentLevelShip = save.CurrentLevelHeleped = 0;
    }

    SaveData& save = SaveData::Instance();
};
