/*
 * Gives level-play tests a new engine and clean shared state, with helpers to build objects, let
 * time pass and read the log. SetUp() clears what an earlier test may have left and then makes the
 * engine; the test creates its objects with make() and runs their scripts through frames() or
 * seconds(). The game mode lives in three places, which play() sets together, normally before the
 * objects that depend on it run.
 */
#pragma once
// Level play built in code: an engine, the game's level-play types, physics and the vehicle kit.
// Statics are reset for every test.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gameplay/FreeMode.h"
#include "gameplay/GameController.h"
#include "gameplay/Level1.h"
#include "gameplay/LevelTask2.h"
#include "gameplay/levelManager.h"
#include "gameplay/levelTask.h"
#include "gameplay/register_gameplay.h"
#include "gameplay/truckObjects.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Registry.h"
#include "platform/kits/Kits.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle_kit/DrivingController.h"
#include "progress/SaveData.h"
#include "progress/register_progress.h"
#include "scene/MapLine.h"
#include "scene/register_scene.h"
#include "selection/Level_Selections.h"
#include "support/Advance.h"
#include "support/FreshRun.h"

inline constexpr double kDt = 1.0 / 60.0;

using vehicle_kit::DrivingController;

class GameplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An engine still alive goes first, so its objects are gone before the registry and the
        // statics are reset.
        engine_.reset();
        testsupport::fresh_run({engine::register_engine_types, kits::register_kits_types,
                                physics::register_physics_types, vehicle_kit::register_driving_types,
                                register_progress_types, register_gameplay_types, register_scene_types});
        // Events are collected in memory for the test.
        platform::Analytics::set_sink(std::make_unique<platform::MemoryAnalyticsSink>());
        SaveData& save = SaveData::Instance();
        save.CurrentLevel = save.CurrentLevelShip = save.CurrentLevelHeleped = 0;
        // These statics are shared by the whole process and would otherwise carry over from one
        // test to the next.
        GameController::instance = {};
        levelManager::instance = {};
        levelTask::instance = {};
        LevelTask2::instance = {};
        MapLine::instance = {};
        truckObjects::instance = {};
        MissionsFreeMod::instance = {};
        freemode::instance = {};
        Level_Selections::ModeID = 0;
        // Made last, when the types are registered and the statics are empty.
        engine_ = std::make_unique<engine::Engine>();
    }
    void TearDown() override { engine_.reset(); }

    engine::Engine& engine() { return *engine_; }
    // The object belongs to the engine, and the pointer is good until it is destroyed. A hidden
    // object is switched off before the caller adds components to it.
    engine::SceneObject* make(const std::string& name, engine::SceneObject* parent = nullptr,
                              bool active = true) {
        engine::SceneObject* o = engine_->create_object(name, parent);
        o->set_active(active);
        return o;
    }
    // Turned into seconds: frames(3) advances 0.05 s.
    void frames(int n) { testsupport::advance(*engine_, n * kDt); }
    void seconds(double s) { testsupport::advance(*engine_, s); }
    static bool logged(const std::string& text) { return engine::Console::instance().contains(text); }
    static void play(int mode) {
        engine::Prefs::set_int("Mode", mode);
        SaveData::Instance().ModeID(mode);
        Level_Selections::ModeID = mode;
    }

private:
    std::unique_ptr<engine::Engine> engine_;
};
