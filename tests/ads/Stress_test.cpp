// Random calls on the ad manager and the app-open component from the main thread while the primary
// network's callback thread delivers, on the steady clock with latencies of milliseconds. Meant
// for the thread-sanitizer build as much as the normal one: besides what the sanitizer reports,
// it checks that no request's reward runs twice and that a destroyed manager is never reached.

#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "AdsFixture.h"
#include "ads/GDPR_ZentoManager.h"

namespace adstest {
namespace {

using Manager = ZentoAdmobAdsManager;

// Counts events under a lock: the callback thread logs events while the test reads the counts.
class CountingSink : public platform::AnalyticsSink {
public:
    // Indexing with operator[] starts an unseen name at 0, so the first event of a name leaves its
    // count at 1.
    void log_event(std::string_view name) override {
        std::lock_guard lock(mutex_);
        ++counts_[std::string(name)];
    }
    int count(const std::string& name) const {
        std::lock_guard lock(mutex_);
        // A lookup with find leaves the map unchanged, which this const method needs, and a name
        // never logged reads as 0 instead of gaining an entry.
        auto it = counts_.find(name);
        return it == counts_.end() ? 0 : it->second;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, int> counts_;
};

// The fill profile with every latency and show cut to a few milliseconds of wall time.
std::string fast_profile() {
    nlohmann::json profile = {{"extends", "fill"}};
    int ms = 1;
    for (const char* format : {"interstitial", "rewarded", "rewarded_interstitial", "app_open", "banner"}) {
        profile["primary"][format] = {{"load", {{"latency", 0.001 * ms}}},
                                      {"show", {{"seconds", 0.001 * (ms + 1)}}}};
        ms = ms % 3 + 1;
    }
    for (const char* format : {"interstitial", "rewarded"})
        profile["secondary"][format] = {{"load", {{"latency", 0.001}}}, {"show", {{"seconds", 0.002}}}};
    profile["primary"]["initialize"]["latency"] = profile["secondary"]["initialize"]["latency"] = 0.001;
    profile["consent"] = {
        {"status", "required"}, {"form_available", true}, {"latency", 0.001}, {"form_seconds", 0.002}};
    return profile.dump();
}

// Swaps the simulated surroundings of AdsTest for real time: a locking analytics sink, the steady
// clock and profiles with latencies of milliseconds. Callbacks can therefore arrive while the main
// thread is in the middle of a call.
class Stress : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        auto sink = std::make_unique<CountingSink>();
        // The raw pointer is taken before the move because ownership then passes to Analytics. It
        // can be used only while that sink stays installed.
        counts_ = sink.get();
        platform::Analytics::set_sink(std::move(sink));
        ads::AdNetworks::use_clock(std::make_shared<ads::SteadyClock>());
        // The two profiles written below extend "fast", so this file has to be there before either
        // of them is used.
        std::ofstream(assets_ / "ads" / "fast.json") << fast_profile();
        std::ofstream(assets_ / "ads" / "fast-no-fill.json")
            << R"({"extends": "fast", "primary": {"interstitial": {"load": {"result": "error"}},
                  "rewarded": {"load": {"result": "empty"}}, "banner": {"load": {"result": "error"}}}})";
        std::ofstream(assets_ / "ads" / "fast-show-fails.json")
            << R"({"extends": "fast", "primary": {"interstitial": {"show": {"result": "fails"}},
                  "rewarded": {"show": {"result": "fails"}}, "app_open": {"show": {"result": "fails"}}},
                  "secondary": {"rewarded": {"show": {"result": "skipped", "seconds": 0.001}}}})";
        use("fast");
    }
    Manager* new_manager() {
        Manager* manager = add_manager();
        manager->DisableDebugLogs = false;
        return manager;
    }

    CountingSink* counts_ = nullptr;
};

TEST_F(Stress, RandomCallsWhileCallbacksRace) {
    std::mt19937 rng(20240612);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    engine::Ref<Manager> manager(new_manager());
    engine::SceneObject* app_open_object = engine_->create_object("AppOpen");
    app_open_object->set_active(false);
    auto* app_open = app_open_object->add_component<appOpenManager>();
    app_open->Admob_App_Open = "stress-open";
    app_open_object->set_active(true);
    engine_->create_object("Consent")->add_component<GDPR_ZentoManager>();
    std::map<int, int> runs_by_request;  // main thread only, as rewards are
    int next_request = 0;
    auto reward = [&] {
        const int id = next_request++;
        runs_by_request[id];
        return [&runs_by_request, id] { ++runs_by_request[id]; };
    };
    const char* const profiles[] = {"fast", "fast-no-fill", "fast-show-fails"};
    const ads::AdPosition positions[] = {ads::AdPosition::Top, ads::AdPosition::Center,
                                         ads::AdPosition::BottomLeft};

    // How much really raced so far: ads shown and rewards granted on both networks' paths.
    auto granted = [&] {
        int n = 0;
        for (const auto& [id, runs] : runs_by_request) n += runs;
        return n;
    };
    auto primary_shown = [&] {
        return counts_->count("Admob_iAd_Displayed_H_Ecpm") + counts_->count("Admob_rAd_Displayed_H_Ecpm") +
               counts_->count("Admob_riAd_Closed_H_Ecpm");
    };
    // The secondary network's callbacks run on the main thread.
    auto secondary = [&] {
        return count_lines("Enter1") + count_lines("Ad_completed") +
               static_cast<int>(lines_starting("Error loading Ad Unit: ").size() +
                                lines_starting("Error showing Ad Unit ").size());
    };
    auto raced_enough = [&] {
        return granted() > 10 && primary_shown() > 30 && counts_->count("Admob_iAd_NoInventery_H_Ecpm") > 3 &&
               secondary() > 3;
    };

    // The callback thread's share of the machine decides how much races in a round: a loaded
    // machine (a sanitizer build on two busy cores) gets further rounds of the same random walk,
    // for up to a minute, rather than a weaker check.
    const int kStepsPerRound = 40000;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int steps = 0;
    for (int round = 0; round == 0 || (!raced_enough() && std::chrono::steady_clock::now() < deadline);
         ++round) {
        for (int step = 0; step < kStepsPerRound; ++step, ++steps) {
            Manager* m = manager.get();
            switch (pick(20)) {
                case 0:
                    if (m) m->LoadInterstitialAd();
                    break;
                case 1:
                    if (m) m->ShowInterstitialAd();
                    break;
                case 2:
                    if (m) m->LoadRewardedVideo();
                    break;
                case 3:
                    if (m) m->ShowRewardedVideo(reward());
                    break;
                case 4:
                    if (m) m->ShowRewardedInterstitialAd(reward());
                    break;
                case 5:
                    if (m) m->ShowRewardedAdsBoth(reward());
                    break;
                case 6:
                    if (!m) break;
                    switch (pick(6)) {
                        case 0:
                            m->Load_SmallBanner1();
                            break;
                        case 1:
                            m->Show_SmallBanner1();
                            break;
                        case 2:
                            m->Hide_SmallBanner1Event();
                            break;
                        case 3:
                            m->Load_SmallBanner2();
                            break;
                        case 4:
                            m->Show_SmallBanner2();
                            break;
                        case 5:
                            m->LoadMediumBanner();
                            break;
                    }
                    break;
                case 7:
                    if (m) m->ShowMediumBanner(positions[pick(3)]);
                    break;
                case 8:
                    if (m) m->HideMediumBannerEvent();
                    break;
                case 9:
                    if (auto overlay = ads::AdNetworks::overlay())
                        pick(2) ? overlay->close() : overlay->click();
                    for (const ads::BannerInfo& b : ads::AdNetworks::banners())
                        if (pick(8) == 0) b.click();
                    break;
                case 10:
                    if (pick(10) == 0) use(profiles[pick(3)]);
                    break;
                case 11:
                    engine::Platform::set_reachability(
                        pick(4) == 0 ? engine::NetworkReachability::NotReachable
                                     : engine::NetworkReachability::ReachableViaLocalAreaNetwork);
                    break;
                case 12:
                case 13:
                    engine_->tick(kFrame);
                    break;
                case 14:
                    app_open->showAppOpen();
                    break;
                case 15:
                    // A manager may go while its ads' callbacks are in flight; a new one takes over.
                    // The slots' states are the class's own and describe the one manager the game
                    // ever has, so the new one starts from them as at launch: left as they were, a
                    // slot "loading" into the old manager's hands would never load again.
                    if (pick(200) == 0) {
                        if (m) engine_->destroy(&m->object());
                        engine_->tick(kFrame);
                        Manager::reset_static_state();
                        manager = engine::Ref<Manager>(new_manager());
                    }
                    break;
                case 16:
                    Manager::Logs = pick(2) == 0;
                    break;
                default:
                    std::this_thread::sleep_for(std::chrono::microseconds(pick(400)));
                    break;
            }
        }
    }
    ads::AdNetworks::reset();
    engine_->tick(kFrame);

    for (const auto& [id, runs] : runs_by_request) EXPECT_LE(runs, 1) << "request " << id;
    // The run must really have raced.
    EXPECT_GT(granted(), 10);
    EXPECT_GT(primary_shown(), 30);
    EXPECT_GT(counts_->count("Admob_iAd_NoInventery_H_Ecpm"), 3);
    EXPECT_GT(secondary(), 3);
    std::printf(
        "stress: %d steps, %d primary ads shown, %d secondary answers, %d rewards granted over %d requests\n",
        steps, primary_shown(), secondary(), granted(), next_request);
}

}  // namespace
}  // namespace adstest
