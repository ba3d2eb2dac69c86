#pragma once
// One engine per test over the simulated ad networks on a manual clock: a frame advances the
// networks' clock, then ticks the engine (which drains the main-thread queue), as a headless run
// does. Profiles are the game's own (assets/ads) plus any a test writes beside them.

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ads/LoadingAds.h"
#include "ads/ZentoAdmobAdsManager.h"
#include "ads/appOpenManager.h"
#include "ads/register_ads.h"
#include "platform/ads_sdk/AdNetworks.h"
#include "platform/ads_sdk/Clock.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Platform.h"
#include "platform/engine/Registry.h"
#include "support/Advance.h"

namespace adstest {

namespace ads = platform::ads;
namespace fs = std::filesystem;

inline constexpr double kFrame = 1.0 / 60.0;

// Every identifier of a record names its record and field, so a test can tell which was used.
inline ZentoADMobID identifiers(const std::string& record) {
    ZentoADMobID id;
    id.NimboId = record + "-game";
    id.Nimbo_Interstitial_ID = record + "-Interstitial";
    id.Nimbo_RewardedVideo = record + "-Rewarded";
    id.AdmobAPPID = record + "-app";
    id.Intersitial = record + "-interstitial";
    id.SmallBanner_1_Medium_Ecpm = record + "-banner1-medium";
    id.Small_banners_1_Low_Ecpm = record + "-banner1-low";
    id.SmallBanner_2_Medium_Ecpm = record + "-banner2-medium";
    id.Small_banners_2_Low_Ecpm = record + "-banner2-low";
    id.MediumBanner_Medium_Ecpm = record + "-mrec-medium";
    id.MediumBanner_Low_Ecpm = record + "-mrec-low";
    id.RewardedVideo = record + "-rewarded";
    id.RewardedInt = record + "-rewarded-interstitial";
    return id;
}

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_process();
        ads::AdNetworks::use_clock(clock_);
        ads::AdNetworks::set_overlay_auto_close(true);
        fs::create_directories(assets_ / "ads");
        for (const auto& entry : fs::directory_iterator(fs::path(HH_ASSETS_DIR) / "ads"))
            fs::copy_file(entry.path(), assets_ / "ads" / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
        use("fill");
        auto& reg = engine::Registry::instance();
        engine::register_engine_types(reg);
        engine::register_platform_globals(reg);
        register_ads_types(reg);
        auto sink = std::make_unique<platform::MemoryAnalyticsSink>();
        analytics_ = sink.get();
        platform::Analytics::set_sink(std::move(sink));
        engine::Console::instance().clear();
        engine_ = std::make_unique<engine::Engine>(HH_ASSETS_DIR);
    }

    void TearDown() override {
        engine_.reset();
        reset_process();
        ads::AdNetworks::use_clock(std::make_shared<ads::SteadyClock>());
        platform::Analytics::set_sink(nullptr);
        fs::remove_all(assets_);
    }

    // Pending callbacks and main-thread work are dropped while no engine exists, so none of it
    // reaches the next test's objects.
    static void reset_process() {
        ads::AdNetworks::reset();
        engine::MainThreadQueue::instance().drain();
        ZentoAdmobAdsManager::reset_static_state();
        appOpenManager::instance = nullptr;
        appOpenManager::set_utc_clock({});
        LoadingAds::Notify = nullptr;
        engine::Settings::clear();
        engine::Platform::set_reachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        engine::Platform::set_sleep_timeout(engine::Platform::kSystemSetting);
    }

    void use(const std::string& profile) {
        ASSERT_TRUE(ads::AdNetworks::load_profile(assets_, profile)) << profile;
    }
    // Writes assets/ads/NAME.json (it may extend the game's profiles) and makes it the profile.
    void use_profile(const std::string& name, const std::string& json) {
        std::ofstream(assets_ / "ads" / (name + ".json")) << json;
        use(name);
    }

    void frame() {
        clock_->advance(kFrame);
        engine_->tick(kFrame);
    }
    void run(double seconds) {
        testsupport::advance(seconds, kFrame, [this] { frame(); });
    }

    // A manager on a new object, fields set before its first moment. Debug lines are on.
    ZentoAdmobAdsManager* add_manager(bool test_mode = false) {
        engine::SceneObject* object = engine_->create_object("AdsManager");
        object->set_active(false);
        auto* manager = object->add_component<ZentoAdmobAdsManager>();
        manager->AndroidAdmob_Ads_ID = identifiers("prod");
        manager->TestAdmob_Ads_ID = identifiers("test");
        manager->EnableTestModeAds = test_mode;
        manager->DisableDebugLogs = false;
        manager->banner1 = ads::AdPosition::TopLeft;
        manager->banner2 = ads::AdPosition::BottomRight;
        object->set_active(true);
        return manager;
    }
    // A manager whose networks have finished starting (the start loads are under way or done).
    ZentoAdmobAdsManager* started_manager(double seconds = 1.0) {
        ZentoAdmobAdsManager* manager = add_manager();
        run(seconds);
        return manager;
    }

    int count_events(const std::string& name) const {
        const auto& events = analytics_->events();
        return static_cast<int>(std::count(events.begin(), events.end(), name));
    }
    bool has_event(const std::string& name) const { return count_events(name) > 0; }
    static int count_lines(const std::string& text, engine::LogLevel level = engine::LogLevel::Info) {
        int n = 0;
        for (const engine::LogLine& line : engine::Console::instance().lines())
            n += line.level == level && line.text == text;
        return n;
    }
    static bool logged(const std::string& text) {
        return count_lines(text) + count_lines(text, engine::LogLevel::Error) > 0;
    }
    // Console lines that start with `prefix`, in order.
    static std::vector<std::string> lines_starting(const std::string& prefix) {
        std::vector<std::string> out;
        for (const engine::LogLine& line : engine::Console::instance().lines())
            if (line.text.rfind(prefix, 0) == 0) out.push_back(line.text);
        return out;
    }
    static std::vector<ads::BannerInfo> visible_banners() {
        std::vector<ads::BannerInfo> out;
        for (const ads::BannerInfo& b : ads::AdNetworks::banners())
            if (b.visible) out.push_back(b);
        return out;
    }

    std::shared_ptr<ads::ManualClock> clock_ = std::make_shared<ads::ManualClock>();
    fs::path assets_ = fs::temp_directory_path() / ("hh-ads-tests-" + std::to_string(::getpid()));
    std::unique_ptr<engine::Engine> engine_;
    platform::MemoryAnalyticsSink* analytics_ = nullptr;
};

}  // namespace adstest
