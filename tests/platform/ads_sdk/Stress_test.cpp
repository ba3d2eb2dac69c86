// Random SDK calls from the main thread while the callback thread delivers, on the steady clock
// with latencies of milliseconds. Meant for the thread-sanitizer build as much as the normal one:
// besides what TSAN reports, it checks that no handler runs after its ad was destroyed or reset,
// that every callback runs on its network's thread, and that a shown ad rewards at most once.

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads_sdk/AdNetworks.h"
#include "platform/ads_sdk/BannerView.h"
#include "platform/ads_sdk/Consent.h"
#include "platform/ads_sdk/MobileAds.h"
#include "platform/ads_sdk/NimboAds.h"
#include "platform/engine/MainThread.h"

namespace platform::ads {
namespace {

namespace fs = std::filesystem;

// Bookkeeping for one ad or banner, shared by its handlers and the main loop. The fields are
// atomic because the main thread writes retired and shows while the callback thread reads them and
// raises rewards.
struct Probe {
    // Set after Destroy or reset has returned, not before. A handler still running while Destroy
    // is under way is legal, so raising the flag first would count it as late.
    std::atomic<bool> retired{false};  // destroyed or reset: no handler may run from now on
    std::atomic<int> shows{0};
    std::atomic<int> rewards{0};
};

// Tallies for the whole run, judged at the end. Nothing is asserted inside a handler, so a breach
// on the callback thread becomes a count that the test thread checks after the loop.
struct Counters {
    std::atomic<long> primary_events{0};
    std::atomic<long> main_events{0};
    std::atomic<int> after_retire{0};
    std::atomic<int> wrong_thread{0};
    std::atomic<int> extra_rewards{0};
    // Taken when the object is constructed, so Counters must be created on the thread that later
    // drains the main-thread queue.
    std::thread::id main = std::this_thread::get_id();

    // Used by handlers that belong on the network's callback thread. Events without an ad of their
    // own pass a temporary Probe, which is not retired, so for them this amounts to a thread check
    // and a count.
    void on_callback_thread(const Probe& probe) {
        ++primary_events;
        if (!AdNetworks::is_callback_thread()) ++wrong_thread;
        if (probe.retired) ++after_retire;
    }
    void on_main_thread() {
        ++main_events;
        if (std::this_thread::get_id() != main) ++wrong_thread;
    }
};

// One listener for the three secondary-network interfaces. Each method just checks that it runs on
// the main thread. The SDK is handed a raw pointer to it, so it has to outlive the last drain.
class MainListener final : public INimboInitializationListener,
                           public INimboLoadListener,
                           public INimboShowListener {
public:
    explicit MainListener(Counters& c) : c_(c) {}
    void OnInitializationComplete() override { c_.on_main_thread(); }
    void OnInitializationFailed(NimboInitializationError, const std::string&) override {
        c_.on_main_thread();
    }
    void OnNimboAdsAdLoaded(const std::string&) override { c_.on_main_thread(); }
    void OnNimboAdsFailedToLoad(const std::string&, NimboLoadError, const std::string&) override {
        c_.on_main_thread();
    }
    void OnNimboAdsShowFailure(const std::string&, NimboShowError, const std::string&) override {
        c_.on_main_thread();
    }
    void OnNimboAdsShowStart(const std::string&) override { c_.on_main_thread(); }
    void OnNimboAdsShowClick(const std::string&) override { c_.on_main_thread(); }
    void OnNimboAdsShowComplete(const std::string&, NimboShowCompletionState) override {
        c_.on_main_thread();
    }

private:
    Counters& c_;
};

// Base profile with delays of 0 to 4 ms, short enough for many loads and shows to finish within
// the run. Rewarded interstitials use 0.0 for both load and show, so their callbacks come due with
// no wait, the tightest race with the calling thread.
constexpr const char* kFast = R"({
  "primary": {
    "initialize": { "latency": 0.001 },
    "interstitial": { "load": { "latency": 0.002 }, "show": { "seconds": 0.003 } },
    "rewarded": { "load": { "latency": 0.001 }, "show": { "seconds": 0.004 } },
    "rewarded_interstitial": { "load": { "latency": 0.0 }, "show": { "seconds": 0.0 } },
    "app_open": { "load": { "latency": 0.003 }, "show": { "seconds": 0.002 } },
    "banner": { "load": { "latency": 0.001 }, "show": { "seconds": 0.001 } }
  },
  "consent": { "status": "required", "form_available": true, "latency": 0.001, "form_seconds": 0.002 },
  "secondary": {
    "initialize": { "latency": 0.001 },
    "interstitial": { "load": { "latency": 0.001 }, "show": { "seconds": 0.002 } },
    "rewarded": { "load": { "latency": 0.001 }, "show": { "result": "skipped", "seconds": 0.002 } }
  }
})";

TEST(AdNetworksStress, RandomCallsWhileCallbacksRace) {
    // The process id keeps two runs at the same time, such as a normal and a sanitizer build, out
    // of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("hh-ads-stress-" + std::to_string(::getpid()));
    fs::create_directories(root / "ads");
    // The temporary stream closes at the end of the statement, so the profile is fully on disk
    // before load_profile reads it.
    std::ofstream(root / "ads" / "fast.json") << kFast;
    std::ofstream(root / "ads" / "fast-no-fill.json")
        << R"({"extends": "fast", "primary": {"interstitial": {"load": {"result": "error"}},
              "rewarded": {"load": {"result": "empty"}}, "banner": {"load": {"result": "error"}}}})";
    std::ofstream(root / "ads" / "fast-show-fails.json")
        << R"({"extends": "fast", "primary": {"interstitial": {"show": {"result": "fails"}},
              "app_open": {"show": {"result": "fails"}}}})";
    const char* const profiles[] = {"fast", "fast-no-fill", "fast-show-fails"};

    AdNetworks::reset();
    // Deliveries must come due in real time on another thread. With a manual clock they would wait
    // for this thread to advance it, and nothing would race.
    AdNetworks::use_clock(std::make_shared<SteadyClock>());
    AdNetworks::set_overlay_auto_close(true);
    ASSERT_TRUE(AdNetworks::load_profile(root, "fast"));

    Counters counters;
    MainListener listener(counters);
    std::mutex mutex;  // guards inbox and probes
    std::vector<std::pair<std::shared_ptr<FullScreenAd>, std::shared_ptr<Probe>>> inbox;
    std::vector<std::shared_ptr<Probe>> probes;

    // What a load completion does, on the callback thread: keep the ad and register its handlers.
    std::function<void(std::shared_ptr<FullScreenAd>, bool)> adopt = [&](std::shared_ptr<FullScreenAd> ad,
                                                                         bool reload_on_close) {
        // A new probe is not retired, so the call below counts the completion and checks its
        // thread. The handlers copy the shared_ptr, which keeps the probe valid after the ad has
        // left every list.
        auto probe = std::make_shared<Probe>();
        counters.on_callback_thread(*probe);
        // The failure handler is stored in the ad itself. A shared_ptr captured there would make
        // the ad own itself and never be freed.
        std::weak_ptr<FullScreenAd> weak = ad;
        ad->OnAdPaid = [&, probe](AdValue) { counters.on_callback_thread(*probe); };
        ad->OnAdImpressionRecorded = [&, probe] { counters.on_callback_thread(*probe); };
        ad->OnAdClicked = [&, probe] { counters.on_callback_thread(*probe); };
        ad->OnAdFullScreenContentOpened = [&, probe] {
            counters.on_callback_thread(*probe);
            // Hops from the callback thread to the main one. The posted lambda refers to counters
            // on the test's stack, so it has to run before the test returns; the drain after the
            // loop takes care of that.
            MobileAdsEventExecutor::ExecuteInUpdate([&] { counters.on_main_thread(); });
        };
        ad->OnAdFullScreenContentClosed = [&, probe, reload_on_close] {
            counters.on_callback_thread(*probe);
            if (reload_on_close)  // as the app-open manager does, straight from the callback
                AppOpenAd::Load("stress-open", {},
                                [&](std::shared_ptr<AppOpenAd> next, std::optional<LoadAdError>) {
                                    // The handler calls adopt from within adopt, which is why
                                    // adopt is a named std::function and not an auto lambda. With
                                    // true passed on, each app-open ad that closes asks for its
                                    // successor.
                                    if (next) adopt(next, true);
                                });
        };
        ad->OnAdFullScreenContentFailed = [&, probe, weak](AdError) {
            counters.on_callback_thread(*probe);
            // The locked pointer keeps the ad alive until this block ends, even if the main thread
            // drops its own reference meanwhile. It is null if the ad is already gone, and then
            // there is nothing to destroy.
            if (auto self = weak.lock()) {
                self->Destroy();  // from inside its own handler
                probe->retired = true;
            }
        };
        // The ad is published last, once its handlers are set, so the main thread cannot show or
        // destroy it half set up. The probe is copied into probes before it is moved into inbox;
        // probes keeps it after the ad is dropped, so a later reset can still retire it.
        std::lock_guard lock(mutex);
        probes.push_back(probe);
        inbox.emplace_back(std::move(ad), std::move(probe));
    };
    // The generic parameter lets one lambda serve the three ad types, whose pointers convert to
    // FullScreenAd. A failed load brings a null ad and is still counted as a callback.
    auto adopt_any = [&](auto ad, std::optional<LoadAdError>) {
        if (ad)
            adopt(ad, false);
        else
            counters.on_callback_thread(Probe{});
    };

    struct Banner {
        std::unique_ptr<BannerView> view;
        std::shared_ptr<Probe> probe;
    };
    // held, banners and forms belong to the main thread and need no lock. Ads reach held through
    // inbox, which is the part shared with the callback thread.
    std::vector<std::pair<std::shared_ptr<FullScreenAd>, std::shared_ptr<Probe>>> held;
    std::vector<Banner> banners;
    std::vector<std::shared_ptr<ConsentForm>> forms;
    // The fixed seed repeats the raw numbers but not the run. Several steps draw again only if an
    // ad or form is at hand, which depends on timing, so the same number can lead to a different
    // call.
    std::mt19937 rng(20240611);
    // Returns 0 to n - 1. n must not be 0, hence the empty checks before a pick from a list. Call
    // it from the main thread only, since rng has no lock.
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    // Call after AdNetworks::reset() has returned. The lock is needed because adopt appends to
    // probes on the callback thread. Banner probes are not in that list, so they get their own
    // loop.
    auto retire_everything = [&] {
        std::lock_guard lock(mutex);
        for (auto& p : probes) p->retired = true;
        for (auto& b : banners) b.probe->retired = true;
    };

    const int kSteps = 20000;
    const auto start = std::chrono::steady_clock::now();
    // With 17 equally likely choices, 20000 steps give each case about 1176 turns.
    for (int step = 0; step < kSteps; ++step) {
        switch (pick(17)) {
            case 0:
                InterstitialAd::Load("stress-i", {}, adopt_any);
                break;
            case 1:
                RewardedAd::Load("stress-r", {}, adopt_any);
                break;
            case 2:
                RewardedInterstitialAd::Load("stress-ri", {}, adopt_any);
                break;
            case 3:
                AppOpenAd::Load("stress-open", {},
                                [&](std::shared_ptr<AppOpenAd> ad, std::optional<LoadAdError>) {
                                    if (ad) adopt(ad, true);
                                });
                break;
            case 4: {
                // Moves the finished loads over in one go under the lock, so the steps that show
                // or destroy ads can work on held without blocking the callback thread.
                std::lock_guard lock(mutex);
                for (auto& entry : inbox) held.push_back(std::move(entry));
                inbox.clear();
                break;
            }
            case 5:
                if (!held.empty()) {
                    auto& [ad, probe] = held[pick(held.size())];
                    // Counted before Show, because the reward may arrive on the other thread
                    // before Show returns. After one show the first reward gives 1 > 1, which is
                    // fine; a second gives 2 > 1 and is counted as extra.
                    ++probe->shows;
                    // The init-capture copies the shared_ptr. A reference would point into held,
                    // whose elements move when a later step erases or appends.
                    auto on_reward = [&, probe = probe](Reward) {
                        counters.on_callback_thread(*probe);
                        if (++probe->rewards > probe->shows) ++counters.extra_rewards;
                    };
                    // held stores the base type, so the cast finds the real one. The two rewarded
                    // kinds take a reward handler in Show, the other two take none.
                    if (auto r = std::dynamic_pointer_cast<RewardedAd>(ad))
                        r->Show(on_reward);
                    else if (auto ri = std::dynamic_pointer_cast<RewardedInterstitialAd>(ad))
                        ri->Show(on_reward);
                    else if (auto i = std::dynamic_pointer_cast<InterstitialAd>(ad))
                        i->Show();
                    else if (auto o = std::dynamic_pointer_cast<AppOpenAd>(ad))
                        o->Show();
                }
                break;
            case 6:
                if (!held.empty()) {
                    const std::size_t i = pick(held.size());
                    // Destroy has to return before the flag is set. The entry leaves held
                    // afterwards, while handlers and probes keep the Probe itself.
                    held[i].first->Destroy();
                    held[i].second->retired = true;
                    held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
                }
                break;
            case 7:
                // Drops this reference without Destroy. The probe is not retired here, so
                // callbacks that still arrive for the ad are allowed.
                if (!held.empty()) held.erase(held.begin() + static_cast<std::ptrdiff_t>(pick(held.size())));
                break;
            case 8: {
                // Creates a banner while there are fewer than four, and later in one turn out of
                // four. The list is therefore never empty when one is picked below.
                if (banners.size() < 4 || pick(4) == 0) {
                    Banner b{std::make_unique<BannerView>("stress-b", AdSize::Banner, AdPosition::Bottom),
                             std::make_shared<Probe>()};
                    auto probe = b.probe;
                    b.view->OnBannerAdLoaded = [&, probe] { counters.on_callback_thread(*probe); };
                    b.view->OnBannerAdLoadFailed = [&, probe](LoadAdError) {
                        counters.on_callback_thread(*probe);
                    };
                    b.view->OnAdImpressionRecorded = [&, probe] { counters.on_callback_thread(*probe); };
                    b.view->OnAdPaid = [&, probe](AdValue) { counters.on_callback_thread(*probe); };
                    b.view->OnAdClicked = [&, probe] { counters.on_callback_thread(*probe); };
                    b.view->OnAdFullScreenContentOpened = [&, probe] { counters.on_callback_thread(*probe); };
                    b.view->OnAdFullScreenContentClosed = [&, probe] { counters.on_callback_thread(*probe); };
                    b.view->LoadAd({});
                    banners.push_back(std::move(b));
                }
                // Taken after the push_back, which may reallocate the vector and would leave an
                // earlier reference dangling.
                Banner& b = banners[pick(banners.size())];
                switch (pick(5)) {
                    case 0:
                        b.view->LoadAd({});
                        break;
                    case 1:
                        b.view->Show();
                        break;
                    case 2:
                        b.view->Hide();
                        break;
                    case 3:
                        b.view->SetPosition(static_cast<AdPosition>(pick(7)));
                        break;
                    case 4: {
                        // Recovers the index from the element's address, since erase needs an
                        // iterator. The probe is copied first because b no longer names this
                        // banner after the erase.
                        const std::size_t i = static_cast<std::size_t>(&b - banners.data());
                        auto probe = b.probe;
                        banners.erase(banners.begin() +
                                      static_cast<std::ptrdiff_t>(i));  // ~BannerView destroys
                        probe->retired = true;
                        break;
                    }
                }
                break;
            }
            case 9:
                if (auto overlay = AdNetworks::overlay()) pick(2) ? overlay->close() : overlay->click();
                for (const BannerInfo& b : AdNetworks::banners())
                    if (pick(8) == 0) b.click();
                break;
            case 10:
                // About 20000 / 17 / 8 = 147 profile switches per run, made while loads and shows
                // may still be under way.
                if (pick(8) == 0) {
                    ASSERT_TRUE(AdNetworks::load_profile(root, profiles[pick(3)]));
                }
                break;
            case 11:
                // Runs the queued work on this thread, the one whose id Counters recorded, so it
                // passes the check in on_main_thread.
                engine::MainThreadQueue::instance().drain();
                break;
            case 12:
                switch (pick(4)) {
                    case 0:
                        NimboAds::Initialize("stress-game", true, &listener);
                        break;
                    case 1:
                        NimboAds::Load(pick(2) ? "Rewarded_Stress" : "Interstitial_Stress", &listener);
                        break;
                    case 2:
                        NimboAds::Load("Rewarded_Stress");
                        break;
                    case 3:
                        NimboAds::Show(pick(2) ? "Rewarded_Stress" : "Interstitial_Stress", &listener);
                        break;
                }
                break;
            case 13:
                switch (pick(3)) {
                    case 0:
                        ConsentInformation::Update(
                            {}, [&](std::optional<FormError>) { counters.on_main_thread(); });
                        break;
                    case 1:
                        ConsentForm::Load([&](std::shared_ptr<ConsentForm> f, std::optional<FormError>) {
                            counters.on_main_thread();
                            // This callback is expected on the main thread, so forms needs no
                            // lock. Forms are not removed, so the same one can be shown several
                            // times.
                            if (f) forms.push_back(f);
                        });
                        break;
                    case 2:
                        if (!forms.empty())
                            forms[pick(forms.size())]->Show(
                                [&](std::optional<FormError>) { counters.on_main_thread(); });
                        break;
                }
                break;
            case 14:
                MobileAds::Initialize(
                    [&](const InitializationStatus&) { counters.on_callback_thread(Probe{}); });
                break;
            case 15:
                // About 20 resets per run (20000 / 17 / 60). held is not cleared, so later steps
                // go on calling Show and Destroy on ads from before the reset, and those must stay
                // silent.
                if (pick(60) == 0) {
                    AdNetworks::reset();
                    retire_everything();
                }
                break;
            case 16:
                // Sleeps 150 microseconds on average, about 0.18 s over the run, which gives the
                // callback thread room to deliver between bursts of calls.
                std::this_thread::sleep_for(std::chrono::microseconds(pick(300)));
                break;
        }
    }
    // The order matters: reset first, then retire, so that anything delivered afterwards counts as
    // late. The drain comes last, while counters and listener still exist for the queued work that
    // refers to them.
    AdNetworks::reset();
    retire_everything();
    engine::MainThreadQueue::instance().drain();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    EXPECT_EQ(counters.after_retire, 0);
    EXPECT_EQ(counters.wrong_thread, 0);
    EXPECT_EQ(counters.extra_rewards, 0);
    // The run must really have raced: many callbacks on both threads.
    EXPECT_GT(counters.primary_events, 2000);
    EXPECT_GT(counters.main_events, 500);
    std::printf("stress: %d steps in %.2f s, %ld primary callbacks, %ld main-thread callbacks\n", kSteps,
                seconds, counters.primary_events.load(), counters.main_events.load());

    // Frees the banners and ads while the locals that their handlers capture by reference are
    // still in scope.
    banners.clear();
    held.clear();
    inbox.clear();
    AdNetworks::use_clock(std::make_shared<SteadyClock>());
    fs::remove_all(root);
}

}  // namespace
}  // namespace platform::ads
