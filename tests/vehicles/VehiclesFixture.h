#pragma once
// Shared set-up of the vehicle tests: types registered once per process, a fresh store and
// console, statics reset, and an engine over the game's own assets (the real truck prefabs), with
// scenes written to a scratch file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "frontend/SoundManager.h"
#include "frontend/register_frontend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Registry.h"
#include "platform/kits/Kits.h"
#include "progress/register_progress.h"
#include "support/Advance.h"
#include "support/FreshRun.h"
#include "vehicles/PlayerCustomization.h"
#include "vehicles/register_vehicles.h"

inline constexpr double kDt = 1.0 / 60.0;

class VehiclesTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::fresh_run({engine::register_engine_types, kits::register_kits_types,
                                register_progress_types, register_frontend_types, register_vehicles_types});
        SoundManager::instance = {};
        PlayerCustomization::instance = {};
        engine_ = std::make_unique<engine::Engine>(HH_ASSETS_DIR);
    }
    void TearDown() override {
        engine_.reset();
        std::filesystem::remove(scene_file_);
    }

    // Loads a scene given as text (prefabs come from the game's assets) and runs one frame.
    void load(const std::string& text) {
        std::ofstream(scene_file_) << text;
        ASSERT_TRUE(engine_->load_scene_file(scene_file_.string()));
        engine_->tick(kDt);
        ASSERT_FALSE(engine_->scene_name().empty()) << "the scene did not load";
    }
    void run(int frames) { testsupport::advance(*engine_, frames * kDt); }
    engine::SceneObject* at(const std::string& path) const { return engine_->find_path(path); }
    bool shown(const std::string& path) const {
        engine::SceneObject* o = at(path);
        EXPECT_NE(o, nullptr) << path;
        return o && o->active_in_hierarchy();
    }
    static std::size_t log_count(const std::string& needle) {
        std::size_t n = 0;
        for (const engine::LogLine& line : engine::Console::instance().lines())
            if (line.text.find(needle) != std::string::npos) ++n;
        return n;
    }

    const std::filesystem::path scene_file_ =
        std::filesystem::temp_directory_path() / ("hh_vehicles_" + std::to_string(::getpid()) + ".json");
    std::unique_ptr<engine::Engine> engine_;
};
