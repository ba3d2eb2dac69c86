#pragma once
// One engine per test with the ad call sites registered, the process-wide values of the ad layer
// at their start values, and analytics going to a memory sink.

#include <gtest/gtest.h>

#include <string>

#include "ads/LoadingAds.h"
#include "ads/cpManager.h"
#include "ads/register_ads.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Platform.h"
#include "platform/engine/Registry.h"
#include "platform/web/UrlOpener.h"
#include "support/Advance.h"
#include "support/FreshRun.h"
#include "support/RecordingAds.h"

namespace adtest {

using testsupport::RecordingAds;

inline constexpr double kFrame = 1.0 / 60.0;

class AdScene : public ::testing::Test {
protected:
    AdScene() {
        reset_process_values();
        testsupport::register_once({engine::register_engine_types, register_ads_types});
        engine::Registry::instance()
            .component<RecordingAds>("RecordingAds")
            .field("grant_rewards", &RecordingAds::grant_rewards);
        auto sink = std::make_unique<platform::MemoryAnalyticsSink>();
        analytics_ = sink.get();
        platform::Analytics::set_sink(std::move(sink));
        engine::Console::instance().clear();
    }
    ~AdScene() override {
        reset_process_values();
        platform::Analytics::set_sink(nullptr);
    }

    static void reset_process_values() {
        LoadingAds::Notify = nullptr;
        cpManager::instance = nullptr;
        engine::Settings::clear();
        platform::set_url_launcher({});
    }

    RecordingAds* add_ad_manager(const std::string& name = "AdsManager") {
        return engine_.create_object(name)->add_component<RecordingAds>();
    }

    // A component on a new object that is switched on only by the test, so fields can be set
    // before its first moments.
    template <class T>
    T* add_inactive(const std::string& name, engine::SceneObject* parent = nullptr) {
        engine::SceneObject* o = engine_.create_object(name, parent);
        o->set_active(false);
        return o->add_component<T>();
    }

    void frames(int n) { testsupport::advance(engine_, n * kFrame); }

    engine::Engine engine_;
    platform::MemoryAnalyticsSink* analytics_ = nullptr;
};

}  // namespace adtest
