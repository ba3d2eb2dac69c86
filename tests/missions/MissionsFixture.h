#pragma once
// Shared set-up of the mission tests: types registered once per process, a fresh store and
// console, an engine stepped by hand at 1/60 s.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "missions/register_missions.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Registry.h"
#include "platform/physics/Physics.h"
#include "progress/register_progress.h"
#include "support/Advance.h"
#include "support/FreshRun.h"

inline constexpr double kDt = 1.0 / 60.0;

class MissionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::fresh_run({engine::register_engine_types, physics::register_physics_types,
                                register_progress_types, register_missions_types});
        engine_ = std::make_unique<engine::Engine>();
    }
    void TearDown() override { engine_.reset(); }

    engine::Engine& engine() { return *engine_; }
    engine::SceneObject* make(const std::string& name, engine::SceneObject* parent = nullptr) {
        return engine_->create_object(name, parent);
    }
    void run(int frames) { testsupport::advance(*engine_, frames * kDt); }
    // Runs whole frames until `seconds` of game time have passed since now.
    void run_for(double seconds) {
        const double end = engine_->time() + seconds - 1e-6;
        while (engine_->time() < end) engine_->tick(kDt);
    }
    static std::size_t log_count(const std::string& needle) {
        std::size_t n = 0;
        for (const engine::LogLine& line : engine::Console::instance().lines())
            if (line.text.find(needle) != std::string::npos) ++n;
        return n;
    }

    std::unique_ptr<engine::Engine> engine_;
};
