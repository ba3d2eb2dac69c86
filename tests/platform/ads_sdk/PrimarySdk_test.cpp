// Primary network: initialization, full-screen formats, banners, the consent platform, and the
// sim clock that times them.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SimFixture.h"
#include "platform/ads_sdk/AdNetworks.h"
#include "platform/ads_sdk/BannerView.h"
#include "platform/ads_sdk/Consent.h"
#include "platform/ads_sdk/MobileAds.h"
#include "platform/engine/MainThread.h"
#include "support/WaitUntil.h"

namespace platform::ads {
namespace {

using Lines = std::vector<std::string>;

// What callbacks ran, in order, each tagged with the thread it ran on.
class Trace {
public:
    // The callback-thread test comes first, so "@main" means the thread that built this Trace and
    // not a callback thread. The tag is worked out before the lock is taken because it depends
    // only on the calling thread.
    void add(const std::string& what) {
        const char* where = AdNetworks::is_callback_thread()             ? "@cb"
                            : std::this_thread::get_id() == main_thread_ ? "@main"
                                                                         : "@other";
        std::lock_guard lock(mutex_);
        lines_.push_back(what + where);
    }
    // Swaps in an empty list, so each call returns just the events since the previous one. A test
    // that takes after every step therefore also proves that nothing extra arrived in between.
    Lines take() {
        std::lock_guard lock(mutex_);
        return std::exchange(lines_, {});
    }

private:
    // Guards lines_, because handlers append from the callback thread while the test thread takes.
    std::mutex mutex_;
    Lines lines_;
    // Set when the fixture is constructed, which gtest does on the thread that runs the test body.
    std::thread::id main_thread_ = std::this_thread::get_id();
};

// Fixture for the primary network. Tests start a call, move the sim clock with frame() or
// clock_->advance(), and then compare trace_ with the exact events expected, in order and with
// their threads.
class PrimarySdk : public adsdktest::SimNetworkTest {
protected:
    // The base set-up has to run before a profile is chosen. Tests that need other answers call
    // use() again.
    void SetUp() override {
        SimNetworkTest::SetUp();
        use("fill");
    }

    // Turns the asynchronous Load into a plain call by moving the sim clock past the answer. The
    // result is null if the load failed, so callers assert on it before use.
    template <class Ad>
    std::shared_ptr<Ad> load(const std::string& unit) {
        // The callback shares ownership of the slot, so its write would still have somewhere to go
        // if it ran after this function had returned.
        auto slot = std::make_shared<std::shared_ptr<Ad>>();
        Ad::Load(unit, AdRequest{},
                 [slot](std::shared_ptr<Ad> ad, std::optional<LoadAdError>) { *slot = ad; });
        frame(1.0);
        return *slot;
    }

    // Every event of a full-screen ad goes to the trace.
    void watch(FullScreenAd& ad) {
        ad.OnAdFullScreenContentOpened = [this] { trace_.add("opened"); };
        ad.OnAdImpressionRecorded = [this] { trace_.add("impression"); };
        // A value of 12000 in USD is recorded as "paid 12000 USD", and the trace then adds the
        // thread tag, giving "paid 12000 USD@cb".
        ad.OnAdPaid = [this](AdValue v) {
            trace_.add("paid " + std::to_string(v.Value) + " " + v.CurrencyCode);
        };
        ad.OnAdClicked = [this] { trace_.add("clicked"); };
        ad.OnAdFullScreenContentClosed = [this] { trace_.add("closed"); };
        ad.OnAdFullScreenContentFailed = [this](AdError e) {
            trace_.add("failed " + std::to_string(e.GetCode()) + " " + e.GetMessage());
        };
    }

    Trace trace_;
};

TEST_F(PrimarySdk, InitializeReportsTheProfilesAdaptersInOrderOnTheCallbackThread) {
    struct Case {
        const char* profile;
        std::vector<std::tuple<std::string, AdapterState, std::string>> adapters;
    };
    const Case cases[] = {
        // Listed out of alphabetical order: a sorted map would swap them.
        {"fill",
         {{"HerdAds.Sim.MobileAds", AdapterState::Ready, "Ready."},
          {"HerdAds.Sim.AuxAdapter", AdapterState::Ready, "Ready."}}},
        {"not-ready",
         {{"HerdAds.Sim.MobileAds", AdapterState::NotReady,
           "Timeout while waiting for the adapter to start."}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        use(c.profile);
        std::optional<InitializationStatus> status;
        // The callback writes to locals of this loop pass by reference, so it has to arrive before
        // the pass ends. The assertion on status below stops the test if it did not.
        MobileAds::Initialize([&](const InitializationStatus& s) {
            status = s;
            trace_.add("initialized");
        });
        frame(0.2);  // the profile's latency is 0.25 s
        EXPECT_FALSE(status);
        // 0.2 + 0.1 = 0.3 s is now past the 0.25 s latency.
        frame(0.1);
        ASSERT_TRUE(status);
        EXPECT_EQ(trace_.take(), Lines{"initialized@cb"});
        // Copied into a vector in the map's own iteration order, so the comparison fails on a
        // wrong order as well as on wrong contents.
        std::vector<std::tuple<std::string, AdapterState, std::string>> got;
        for (const auto& [name, adapter] : status->GetAdapterStatusMap())
            got.emplace_back(name, adapter.InitializationState, adapter.Description);
        EXPECT_EQ(got, c.adapters);
    }
}

TEST_F(PrimarySdk, LoadsFillOrFailWithTheNetworksErrorForEveryFormat) {
    const char* const kUnit = "unit-under-test";
    // Loads one ad of `format`; reports "ad <adapter>@thread" or "error <code>@thread" to the trace
    // and returns the error text.
    auto load_any = [&](AdFormat format) -> std::string {
        // Shared with the callbacks, which keep their own copy of the pointer. It stays empty when
        // an ad arrives, since only an error fills it.
        auto text = std::make_shared<std::string>();
        auto done = [this, text](bool got_ad, const std::string& adapter,
                                 const std::optional<LoadAdError>& error) {
            if (error) *text = error->ToString();
            // An answer carrying neither an ad nor an error is traced as "empty", so it shows up
            // as a mismatch and cannot pass for a fill or a failure.
            trace_.add(got_ad  ? "ad " + adapter
                       : error ? "error " + std::to_string(error->GetCode())
                               : "empty");
        };
        // Declared outside the switch so that the view is still alive when the frame below
        // delivers its answer. Declared inside the case, it would be destroyed before any callback
        // ran.
        std::unique_ptr<BannerView> banner;
        switch (format) {
            case AdFormat::Interstitial:
                InterstitialAd::Load(kUnit, {}, [done](auto ad, auto error) {
                    done(ad != nullptr, ad ? ad->GetResponseInfo().GetMediationAdapterClassName() : "",
                         error);
                });
                break;
            case AdFormat::Rewarded:
                RewardedAd::Load(kUnit, {}, [done](auto ad, auto error) {
                    done(ad != nullptr, ad ? ad->GetResponseInfo().GetMediationAdapterClassName() : "",
                         error);
                });
                break;
            case AdFormat::RewardedInterstitial:
                RewardedInterstitialAd::Load(kUnit, {}, [done](auto ad, auto error) {
                    done(ad != nullptr, ad ? ad->GetResponseInfo().GetMediationAdapterClassName() : "",
                         error);
                });
                break;
            case AdFormat::AppOpen:
                AppOpenAd::Load(kUnit, {}, [done](auto ad, auto error) {
                    done(ad != nullptr, ad ? ad->GetResponseInfo().GetMediationAdapterClassName() : "",
                         error);
                });
                break;
            case AdFormat::Banner: {
                banner = std::make_unique<BannerView>(kUnit, AdSize::Banner, AdPosition::Bottom);
                // The loaded handler takes no arguments, unlike the Load callbacks of the other
                // formats, so it needs this pointer to reach the response info.
                BannerView* view = banner.get();
                banner->OnBannerAdLoaded = [done, view] {
                    done(true, view->GetResponseInfo().GetMediationAdapterClassName(), std::nullopt);
                };
                banner->OnBannerAdLoadFailed = [done](LoadAdError e) { done(false, "", e); };
                banner->LoadAd({});
                break;
            }
        }
        frame(0.6);  // every latency of these profiles is at most 0.5 s
        return *text;
    };

    const AdFormat formats[] = {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::RewardedInterstitial,
                                AdFormat::AppOpen, AdFormat::Banner};
    for (const char* profile : {"fill", "no-fill"}) {
        use(profile);
        const bool fills = std::string(profile) == "fill";
        for (AdFormat format : formats) {
            SCOPED_TRACE(std::string(profile) + " " + to_string(format));
            const std::string error = load_any(format);
            // The whole list is compared, so a second callback for the same load would fail here
            // too.
            EXPECT_EQ(trace_.take(), Lines{fills ? "ad HerdAds.Sim.MobileAds@cb" : "error 3@cb"});
            if (!fills) {
                EXPECT_NE(error.find("Message: No fill."), std::string::npos) << error;
                // Only the start of the response id is matched; what follows "sim-" is left open.
                EXPECT_NE(error.find("ResponseInfo: {\"ResponseId\":\"sim-"), std::string::npos) << error;
            }
        }
    }
}

TEST_F(PrimarySdk, ShownAdOpensPaysAndClosesItselfWhenItsTimeIsUp) {
    struct Case {
        AdFormat format;
        const char* paid;  // from fill.json
    };
    for (const Case& c :
         {Case{AdFormat::Interstitial, "paid 12000 USD@cb"}, Case{AdFormat::AppOpen, "paid 8000 USD@cb"}}) {
        SCOPED_TRACE(to_string(c.format));
        // Load and its result are tied to the concrete type, so each branch loads and shows its
        // own kind. The common base pointer then lets both formats share the checks below.
        std::shared_ptr<FullScreenAd> ad;
        if (c.format == AdFormat::Interstitial) {
            auto a = load<InterstitialAd>("unit-i");
            ASSERT_TRUE(a);
            watch(*a);
            a->Show();
            ad = a;
        } else {
            auto a = load<AppOpenAd>("unit-o");
            ASSERT_TRUE(a);
            watch(*a);
            a->Show();
            ad = a;
        }
        // No frame has run since Show. The ad is used up and the overlay is up at once, while the
        // events wait for the clock.
        EXPECT_FALSE(ad->CanShowAd());
        // This is the test's own copy. It can still pass on a click, but the time left has to be
        // read from a fresh overlay() call, as done further down.
        std::optional<AdOverlay> overlay = AdNetworks::overlay();
        ASSERT_TRUE(overlay);
        EXPECT_EQ(overlay->format, c.format);
        EXPECT_EQ(overlay->network, AdNetwork::Primary);
        EXPECT_EQ(overlay->unit, ad->GetAdUnitID());
        EXPECT_DOUBLE_EQ(overlay->seconds_left, 3.0);

        // A frame of zero length delivers the opened, impression and paid events without using any
        // of the 3 s, so they come before the click.
        frame(0.0);
        overlay->click();
        frame(2.9);
        EXPECT_EQ(trace_.take(), (Lines{"opened@cb", "impression@cb", c.paid, "clicked@cb"}));
        // 3.0 - 2.9 leaves 0.1 s, so the overlay must still be up. The tolerance absorbs
        // floating-point rounding.
        ASSERT_TRUE(AdNetworks::overlay());
        EXPECT_NEAR(AdNetworks::overlay()->seconds_left, 0.1, 1e-9);

        // 2.9 + 0.2 = 3.1 s is past the ad's 3 s, so it closes without a call to close().
        frame(0.2);
        EXPECT_EQ(trace_.take(), Lines{"closed@cb"});
        EXPECT_FALSE(AdNetworks::overlay());
    }
}

TEST_F(PrimarySdk, RewardIsGrantedOnceAndOnlyWhenTheAdRunsToItsEnd) {
    struct Case {
        AdFormat format;
        bool closed_early;
        Lines expected;
    };
    const Case cases[] = {
        {AdFormat::Rewarded, false, {"reward coins 100@cb", "closed@cb"}},
        {AdFormat::Rewarded, true, {"closed@cb"}},
        {AdFormat::RewardedInterstitial, false, {"reward coins 50@cb", "closed@cb"}},
        {AdFormat::RewardedInterstitial, true, {"closed@cb"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(to_string(c.format)) + (c.closed_early ? " closed early" : " watched"));
        // The amount is cut to a whole number to keep the text simple: 100 coins become "reward
        // coins 100".
        auto on_reward = [this](Reward r) {
            trace_.add("reward " + r.Type + " " + std::to_string(static_cast<int>(r.Amount)));
        };
        std::shared_ptr<FullScreenAd> ad;
        if (c.format == AdFormat::Rewarded) {
            auto a = load<RewardedAd>("unit-r");
            ASSERT_TRUE(a);
            // Only the closed event is hooked up here, not watch(), so the expected lists need no
            // opened, impression or paid entries.
            a->OnAdFullScreenContentClosed = [this] { trace_.add("closed"); };
            a->Show(on_reward);
            ad = a;
        } else {
            auto a = load<RewardedInterstitialAd>("unit-ri");
            ASSERT_TRUE(a);
            a->OnAdFullScreenContentClosed = [this] { trace_.add("closed"); };
            a->Show(on_reward);
            ad = a;
        }
        // Half of the 5 s. The empty trace shows that no reward is paid out while the ad is still
        // running.
        frame(2.5);
        EXPECT_EQ(trace_.take(), Lines{});
        ASSERT_TRUE(AdNetworks::overlay());
        if (c.closed_early) AdNetworks::overlay()->close();
        // Together with the 2.5 s above, 7.5 s have passed. The time beyond the end would reveal a
        // second reward, or one granted after an early close.
        for (int i = 0; i < 5; ++i) frame(1.0);  // well past the 5 s of these ads
        EXPECT_EQ(trace_.take(), c.expected);
        EXPECT_FALSE(AdNetworks::overlay());
    }
}

TEST_F(PrimarySdk, WithoutAutoCloseTheOverlayWaitsForItsCloseButton) {
    AdNetworks::set_overlay_auto_close(false);  // the windowed game
    auto ad = load<RewardedAd>("unit-r");
    ASSERT_TRUE(ad);
    ad->OnAdFullScreenContentClosed = [this] { trace_.add("closed"); };
    ad->Show([this](Reward) { trace_.add("reward"); });
    frame(5.1);
    EXPECT_EQ(trace_.take(), Lines{"reward@cb"});  // earned when its time is up
    std::optional<AdOverlay> overlay = AdNetworks::overlay();
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(overlay->ran_to_end);
    // 5.1 s have passed on a 5 s ad, yet the time left stops at exactly zero and does not become
    // -0.1.
    EXPECT_EQ(overlay->seconds_left, 0.0);
    // A further minute brings neither a second reward nor a close, so only the button can end the
    // ad.
    frame(60.0);
    EXPECT_EQ(trace_.take(), Lines{});
    overlay->close();
    frame(0.0);
    EXPECT_EQ(trace_.take(), Lines{"closed@cb"});
    EXPECT_FALSE(AdNetworks::overlay());
}

// Each case leads to one failed event with its own code and message. The checks also make sure
// that a refused Show leaves the overlay state as it was.
TEST_F(PrimarySdk, ShowFailsToOpenWithTheReason) {
    struct Case {
        const char* name;
        const char* profile;
        bool another_ad_up;
        bool shown_before;
        const char* expected;
    };
    const Case cases[] = {
        {"profile", "primary-show-fails", false, false,
         "failed 0 The ad failed to present: the media player stopped.@cb"},
        {"another ad up", "fill", true, false, "failed 11 Another full-screen ad is already showing.@cb"},
        {"shown before", "fill", false, true, "failed 10 The ad has already been shown.@cb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use(c.profile);
        auto ad = load<InterstitialAd>("unit-i");
        ASSERT_TRUE(ad);
        // Holds under the failing profile too: that failure only comes to light when the ad is
        // shown.
        ASSERT_TRUE(ad->CanShowAd());
        // Declared outside the block so that the other ad is still held while the ad under test
        // tries to open.
        std::shared_ptr<InterstitialAd> other;
        if (c.another_ad_up) {
            other = load<InterstitialAd>("unit-other");
            other->Show();
        }
        if (c.shown_before) {
            ad->Show();
            // Ten seconds outlast the interstitial's 3 s, so its overlay is gone. The second Show
            // is then refused because the ad is used up and not because another ad is showing.
            frame(10.0);
        }
        const std::optional<AdOverlay> before = AdNetworks::overlay();
        // Attached only now so that the events of a first, successful showing stay out of the
        // trace.
        watch(*ad);
        ad->Show();
        frame(0.0);
        EXPECT_EQ(trace_.take(), Lines{c.expected});
        const std::optional<AdOverlay> after = AdNetworks::overlay();
        EXPECT_EQ(after.has_value(), before.has_value());
        if (after) {
            EXPECT_EQ(after->unit, "unit-other");
        }
        // Clears the overlay that the "another ad up" case leaves behind. The next case would
        // otherwise be refused with code 11 where it expects 10.
        AdNetworks::reset();
    }
}

TEST_F(PrimarySdk, DestroyDropsTheAdsPendingEventsAndItsOverlay) {
    auto ad = load<InterstitialAd>("unit-i");
    ASSERT_TRUE(ad);
    watch(*ad);
    ad->Show();
    // Called before any frame, while the opened, impression and paid events are still undelivered.
    // None of them may arrive afterwards, and the overlay goes at once without a frame.
    ad->Destroy();
    EXPECT_FALSE(AdNetworks::overlay());
    EXPECT_FALSE(ad->CanShowAd());
    frame(10.0);
    EXPECT_EQ(trace_.take(), Lines{});
}

TEST_F(PrimarySdk, DestroyAndResetReturnOnlyAfterARunningHandlerHasFinished) {
    // With wall time a handler can run while the test thread is doing something else, which this
    // test needs. On the manual clock, advance would return only after the handler was done.
    AdNetworks::use_clock(std::make_shared<SteadyClock>());
    struct Case {
        const char* name;
        void (*retire)(InterstitialAd&);
    };
    const Case cases[] = {
        {"Destroy", [](InterstitialAd& ad) { ad.Destroy(); }},
        {"reset", [](InterstitialAd&) { AdNetworks::reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> entered{false}, finished{false};
        std::shared_ptr<InterstitialAd> ad;
        // Guards ad, which the callback thread writes while the test thread polls it.
        std::mutex mutex;
        InterstitialAd::Load("unit-i", {}, [&](auto loaded, auto) {
            std::lock_guard lock(mutex);
            ad = loaded;
        });
        auto wait_for = [](auto done) { return testsupport::wait_until(done, std::chrono::seconds(5)); };
        ASSERT_TRUE(wait_for([&] {
            std::lock_guard lock(mutex);
            return ad != nullptr;
        }));
        // Raises entered first and finished only 100 ms later. This leaves a window in which the
        // test thread can retire the ad while its handler is still running.
        ad->OnAdFullScreenContentOpened = [&] {
            entered = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            finished = true;
        };
        ad->Show();
        ASSERT_TRUE(wait_for([&] { return entered.load(); }));
        c.retire(*ad);
        // Had the call returned without waiting, finished would most likely still be false. Owners
        // depend on this wait when they free what a handler captures, like the locals of this
        // loop.
        EXPECT_TRUE(finished);
    }
}

TEST_F(PrimarySdk, BannerLoadsHiddenThenShowsMovesHidesAndTakesClicks) {
    BannerView view("unit-b", AdSize::MediumRectangle, AdPosition::BottomLeft);
    view.OnBannerAdLoaded = [&] {
        trace_.add("loaded " + view.GetResponseInfo().GetMediationAdapterClassName());
    };
    view.OnBannerAdLoadFailed = [&](LoadAdError e) { trace_.add("load failed " + e.ToString()); };
    view.OnAdImpressionRecorded = [&] { trace_.add("impression"); };
    view.OnAdPaid = [&](AdValue v) { trace_.add("paid " + std::to_string(v.Value) + " " + v.CurrencyCode); };
    view.OnAdClicked = [&] { trace_.add("clicked"); };
    view.OnAdFullScreenContentOpened = [&] { trace_.add("opened"); };
    view.OnAdFullScreenContentClosed = [&] { trace_.add("closed"); };

    view.LoadAd({});
    // Hidden before the load is answered, so the banner arrives unseen.
    view.Hide();
    frame(0.3);
    EXPECT_EQ(trace_.take(), Lines{"loaded HerdAds.Sim.MobileAds@cb"});  // hidden: no impression yet
    // Uses EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    // An empty list therefore yields a default BannerInfo, so all[0] is never read out of range.
    auto info = [] {
        std::vector<BannerInfo> all = AdNetworks::banners();
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? BannerInfo{} : all[0];
    };
    EXPECT_TRUE(info().loaded);
    EXPECT_FALSE(info().visible);
    EXPECT_EQ(info().size, AdSize::MediumRectangle);

    info().click();  // a hidden banner cannot be tapped
    view.Show();
    view.SetPosition(AdPosition::Center);
    frame(0.0);
    // The impression and its payment come with the first showing, not with the load. The missing
    // "clicked" proves that the tap on the hidden banner was dropped and not saved for later.
    EXPECT_EQ(trace_.take(), (Lines{"impression@cb", "paid 1500 USD@cb"}));
    EXPECT_TRUE(info().visible);
    EXPECT_EQ(info().position, AdPosition::Center);

    view.Hide();
    view.Show();  // the same ad again: no second impression
    info().click();
    frame(1.9);
    EXPECT_EQ(trace_.take(), (Lines{"clicked@cb", "opened@cb"}));
    // 1.9 + 0.2 = 2.1 s since the click, just past the landing page's 2 s.
    frame(0.2);  // the landing page stays 2 s
    EXPECT_EQ(trace_.take(), Lines{"closed@cb"});

    view.Destroy();
    EXPECT_TRUE(AdNetworks::banners().empty());
}

TEST_F(PrimarySdk, ManualClockDeliversWhatIsDueBeforeAdvanceReturnsAndNothingEarlier) {
    // fill.json: the interstitial answers after 0.5 s.
    std::optional<std::string> delivered;
    InterstitialAd::Load("unit-i", {}, [&](auto ad, auto) {
        delivered = AdNetworks::is_callback_thread() ? "callback thread" : "wrong thread";
    });
    clock_->advance(0.49);
    EXPECT_FALSE(delivered);
    // 0.49 + 0.011 = 0.501 s, just past the 0.5 s latency.
    clock_->advance(0.011);
    EXPECT_EQ(delivered, "callback thread");  // no waiting after advance returns

    // Nothing is delivered between advances, not even what is already due.
    auto ad = load<InterstitialAd>("unit-i");
    ASSERT_TRUE(ad);
    watch(*ad);
    ad->Show();
    // Waits until the networks report that they are holding for an advance. Without this, an empty
    // trace could just mean that the callback thread had not got that far yet.
    ASSERT_TRUE(testsupport::wait_until([] { return AdNetworks::holding_for_advance(); }));
    EXPECT_EQ(trace_.take(), Lines{});
    clock_->advance(0.0);
    EXPECT_EQ(trace_.take(), (Lines{"opened@cb", "impression@cb", "paid 12000 USD@cb"}));
    AdNetworks::overlay()->close();

    // Frames of 1/60 s: the thirtieth reaches 0.5 s although the sum falls just short of it.
    delivered.reset();
    InterstitialAd::Load("unit-i", {}, [&](auto, auto) { delivered = "yes"; });
    // 29 frames make about 0.483 s, which is still too early.
    for (int i = 0; i < 29; ++i) clock_->advance(1.0 / 60.0);
    EXPECT_FALSE(delivered);
    clock_->advance(1.0 / 60.0);
    EXPECT_EQ(delivered, "yes");
}

TEST_F(PrimarySdk, HeadlessRunsReplayIdentically) {
    // A session mixing every kind of callback, recorded with the frame each callback landed in.
    auto session = [this] {
        // Both runs have to start from the same state, so the networks are reset and whatever the
        // main-thread queue still holds is run before the log exists.
        AdNetworks::reset();
        engine::MainThreadQueue::instance().drain();
        std::vector<std::string> log;
        // Notes come from the callback thread and, for consent, from the main thread.
        std::mutex mutex;
        // Declared ahead of the handlers because they read it by reference. Each log entry thus
        // names the frame in which it was delivered.
        int frame_index = 0;
        auto note = [&](const std::string& what) {
            std::lock_guard lock(mutex);
            log.push_back(std::to_string(frame_index) + " " + what);
        };
        std::shared_ptr<InterstitialAd> interstitial;
        std::shared_ptr<RewardedAd> rewarded;
        BannerView banner("unit-b", AdSize::Banner, AdPosition::Top);
        banner.OnBannerAdLoaded = [&] { note("banner loaded"); };
        banner.OnAdImpressionRecorded = [&] { note("banner impression"); };
        MobileAds::Initialize([&](const InitializationStatus&) { note("initialized"); });
        InterstitialAd::Load("unit-i", {}, [&](auto ad, auto) {
            note("interstitial loaded");
            ad->OnAdFullScreenContentClosed = [&] { note("interstitial closed"); };
            interstitial = ad;
        });
        RewardedAd::Load("unit-r", {}, [&](auto ad, auto) {
            note("rewarded loaded");
            ad->OnAdFullScreenContentClosed = [&] { note("rewarded closed"); };
            rewarded = ad;
        });
        banner.LoadAd({});
        ConsentInformation::Update({}, [&](auto) { note("consent updated"); });
        // 900 frames are 15 s. The interstitial, shown at frame 40, runs 3 s to about frame 220;
        // the rewarded ad, shown at 400, runs 5 s to about frame 700. The two never overlap.
        for (frame_index = 1; frame_index <= 900; ++frame_index) {
            frame(1.0 / 60.0);
            if (frame_index == 40) interstitial->Show();
            if (frame_index == 400) rewarded->Show([&](Reward) { note("reward"); });
        }
        return log;
    };
    const std::vector<std::string> first = session();
    // Three loads, one banner impression, initialization, the consent update, two closes and one
    // reward make nine. The count guards against two runs that match only because both are missing
    // events.
    EXPECT_EQ(first.size(), 9u);
    EXPECT_EQ(session(), first);
}

TEST_F(PrimarySdk, ResetDropsPendingCallbacksTheOverlayAndLiveAds) {
    auto shown = load<InterstitialAd>("unit-i");
    // Loaded but never shown, to check that a reset also disables ads that are merely waiting.
    auto held = load<InterstitialAd>("unit-held");
    ASSERT_TRUE(shown && held);
    watch(*shown);
    watch(*held);
    shown->Show();
    BannerView banner("unit-b", AdSize::Banner, AdPosition::Top);
    banner.OnBannerAdLoaded = [&] { trace_.add("banner loaded"); };
    banner.LoadAd({});
    InterstitialAd::Load("unit-pending", {}, [&](auto, auto) { trace_.add("late load"); });
    ConsentInformation::Update({}, [&](auto) { trace_.add("late consent"); });
    clock_->advance(0.15);  // the consent answer now waits in the main-thread queue, undrained
    // Discards what the shown ad has already reported, so anything traced from here on came after
    // the reset.
    trace_.take();

    AdNetworks::reset();
    EXPECT_FALSE(AdNetworks::overlay());
    EXPECT_TRUE(AdNetworks::banners().empty());
    EXPECT_FALSE(held->CanShowAd());
    // Not even a failed event may follow, although watch() has hooked one up.
    held->Show();       // inert
    banner.LoadAd({});  // inert
    // Twenty seconds outlast the pending load and the overlay's 3 s. Each frame also drains the
    // main-thread queue, where the consent answer would surface had the reset left it there.
    for (int i = 0; i < 20; ++i) frame(1.0);
    EXPECT_EQ(trace_.take(), Lines{});
}

TEST_F(PrimarySdk, SteadyClockDeliversInWallTimeOnTheCallbackThread) {
    AdNetworks::use_clock(std::make_shared<SteadyClock>());
    std::mutex mutex;
    std::condition_variable cv;
    std::optional<bool> on_callback_thread;
    const auto start = std::chrono::steady_clock::now();
    InterstitialAd::Load("unit-i", {}, [&](auto, auto) {
        std::lock_guard lock(mutex);
        on_callback_thread = AdNetworks::is_callback_thread();
        // Notified with the lock held, so the test thread cannot wake, return and destroy cv while
        // this call is still using it.
        cv.notify_all();
    });
    std::unique_lock lock(mutex);
    // The predicate covers a callback that arrives before the wait begins; the optional serves as
    // both the result and the done flag.
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(5), [&] { return on_callback_thread.has_value(); }));
    EXPECT_TRUE(*on_callback_thread);
    // The profile answers after 0.5 s, and the bound of 450 ms leaves some slack. Only a lower
    // limit is checked, since a busy machine may deliver late.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(450));
}

TEST_F(PrimarySdk, ConsentFlowFollowsTheProfile) {
    struct Case {
        const char* name;
        const char* profile;
        ConsentRequestParameters parameters;
        ConsentStatus status;
        bool form_available;
    };
    ConsentRequestParameters game;  // as the game asks: debug geography EEA, no test devices
    game.DebugSettings.Geography = DebugGeography::EEA;
    // The same request with a test device listed. Under the same "fill" profile it turns
    // NotRequired into Required, so the debug geography counts only for a listed device.
    ConsentRequestParameters test_device = game;
    test_device.DebugSettings.TestDeviceHashedIds = {"SIM-DEVICE"};
    const Case cases[] = {
        {"not required", "fill", game, ConsentStatus::NotRequired, false},
        {"required", "consent-required", game, ConsentStatus::Required, true},
        {"debug geography on a test device", "fill", test_device, ConsentStatus::Required, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second case ends with consent Obtained, which a later update keeps. Without the
        // reset the third case would not find Required.
        AdNetworks::reset();
        use(c.profile);
        ConsentInformation::Update(
            c.parameters, [&](std::optional<FormError> e) { trace_.add(e ? "update failed" : "updated"); });
        // Advances the clock alone, without the drain that a frame would add, to separate the
        // answer being ready from its delivery.
        clock_->advance(0.2);
        EXPECT_EQ(trace_.take(), Lines{});  // main-thread callbacks wait for the frame's drain
        engine::MainThreadQueue::instance().drain();
        EXPECT_EQ(trace_.take(), Lines{"updated@main"});
        EXPECT_EQ(ConsentInformation::GetConsentStatus(), c.status);
        EXPECT_EQ(ConsentInformation::IsConsentFormAvailable(), c.form_available);

        std::shared_ptr<ConsentForm> form;
        ConsentForm::Load([&](std::shared_ptr<ConsentForm> f, std::optional<FormError> e) {
            form = f;
            trace_.add(e ? "load failed " + std::to_string(e->GetErrorCode()) : "form loaded");
        });
        frame(0.2);
        if (!c.form_available) {
            // No form is on offer when consent is not required, so loading one fails and the rest
            // of the flow is skipped.
            EXPECT_EQ(trace_.take(), Lines{"load failed 2@main"});
            continue;
        }
        EXPECT_EQ(trace_.take(), Lines{"form loaded@main"});
        ASSERT_TRUE(form);
        form->Show([&](std::optional<FormError> e) { trace_.add(e ? "show failed" : "dismissed"); });
        frame(1.9);
        EXPECT_EQ(trace_.take(), Lines{});
        EXPECT_EQ(ConsentInformation::GetConsentStatus(), c.status);
        // 1.9 + 0.2 = 2.1 s after Show the simulated user has answered. Until then the status must
        // stay as it was.
        frame(0.2);
        EXPECT_EQ(trace_.take(), Lines{"dismissed@main"});
        EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);

        // A form can be answered only once, so showing the same object again reports error 3.
        form->Show([&](std::optional<FormError> e) {
            trace_.add(e ? "show failed " + std::to_string(e->GetErrorCode()) : "dismissed");
        });
        ConsentInformation::Update(c.parameters, [&](std::optional<FormError>) { trace_.add("updated"); });
        frame(0.2);
        EXPECT_EQ(trace_.take(), (Lines{"show failed 3@main", "updated@main"}));
        EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);  // not asked again
    }
}

// On screen (auto-close off) the form waits for the player: no answer however long it stays,
// then a click answers it as the simulated user would have, and the choice is kept.
TEST_F(PrimarySdk, AConsentFormOnScreenWaitsForThePlayersAnswer) {
    use("consent-required");
    AdNetworks::set_overlay_auto_close(false);
    EXPECT_FALSE(AdNetworks::answer_consent_form(true)) << "no form is up";
    ConsentRequestParameters game;
    game.DebugSettings.Geography = DebugGeography::EEA;
    // The callback is empty because the outcome is read from GetConsentStatus() below.
    ConsentInformation::Update(game, [](std::optional<FormError>) {});
    frame(0.2);
    std::shared_ptr<ConsentForm> form;
    ConsentForm::Load([&](std::shared_ptr<ConsentForm> f, std::optional<FormError>) { form = f; });
    frame(0.2);
    ASSERT_TRUE(form);
    form->Show([&](std::optional<FormError> e) { trace_.add(e ? "show failed" : "dismissed"); });
    // Far longer than the roughly 2 s after which the simulated user would have answered.
    frame(60);
    EXPECT_EQ(trace_.take(), Lines{});
    ASSERT_TRUE(AdNetworks::consent_form());
    // An infinite value stands for a form that no timer will end.
    EXPECT_TRUE(std::isinf(*AdNetworks::consent_form()));
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required);

    EXPECT_TRUE(AdNetworks::answer_consent_form(false));
    EXPECT_FALSE(AdNetworks::answer_consent_form(true)) << "answered once";
    frame(0.0);
    EXPECT_EQ(trace_.take(), Lines{"dismissed@main"});
    EXPECT_FALSE(AdNetworks::consent_form());
    // Obtained means that the player has answered, not that the answer was yes. The refusal itself
    // is kept in consent_agreed().
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
    EXPECT_EQ(AdNetworks::consent_agreed(), std::optional<bool>(false));
}

}  // namespace
}  // namespace platform::ads
