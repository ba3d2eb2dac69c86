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
#include "support/FreshRun.h"

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::fresh_run({engine::register_engine_types, register_progress_types});
        save.CurrentLevel = save.CurrentLevelShip = save.CurrentLevelHeleped = 0;
    }

    SaveData& save = SaveData::Instance();
};
