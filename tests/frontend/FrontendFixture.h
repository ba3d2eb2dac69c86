#pragma once
// Shared set-up of the front-end tests: types registered once per process, fresh store and
// console, statics reset, an engine over a scratch assets folder whose scenes a test writes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "frontend/LoadScene.h"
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
#include "support/RecordingAds.h"

using testsupport::RecordingAds;

inline constexpr double kDt = 1.0 / 60.0;

class FrontendTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::fresh_run({engine::register_engine_types, kits::register_kits_types,
                                register_progress_types, register_frontend_types});
        SoundManager::instance = {};  // handles must not outlive their engine
        LoadScene::SceneName.clear();
        std::filesystem::remove_all(assets_);
        std::filesystem::create_directories(assets_ / "scenes");
        write_scene("Next", R"({ "format": 1, "name": "Next", "objects": [ { "name": "NextRoot" } ] })");
    }
    void TearDown() override {
        engine_.reset();
        std::filesystem::remove_all(assets_);
    }

    void write_scene(const std::string& name, const std::string& text) {
        std::ofstream(assets_ / "scenes" / (name + ".json")) << text;
    }
    // The engine over the scratch folder (or another assets folder), created on first use.
    engine::Engine& engine(const std::string& assets = "") {
        if (!engine_) engine_ = std::make_unique<engine::Engine>(assets.empty() ? assets_.string() : assets);
        return *engine_;
    }
    void run(int frames) { testsupport::advance(engine(), frames * kDt); }
    // Frames run until `done` holds, at most `limit`; the count, or -1.
    template <class Pred>
    int run_until(Pred done, int limit) {
        for (int i = 1; i <= limit; ++i) {
            engine().tick(kDt);
            if (done()) return i;
        }
        return -1;
    }
    static std::size_t log_count(const std::string& needle) {
        std::size_t n = 0;
        for (const engine::LogLine& line : engine::Console::instance().lines())
            if (line.text.find(needle) != std::string::npos) ++n;
        return n;
    }
    // Kept across loads, as the run's ad manager is.
    RecordingAds* add_ads() {
        engine::SceneObject* o = engine().create_object("Ads");
        o->keep_across_loads();
        return o->add_component<RecordingAds>();
    }

    // One folder per process: CTest runs tests side by side.
    const std::filesystem::path assets_ =
        std::filesystem::temp_directory_path() / ("hh_frontend_assets_" + std::to_string(::getpid()));
    std::unique_ptr<engine::Engine> engine_;
};
