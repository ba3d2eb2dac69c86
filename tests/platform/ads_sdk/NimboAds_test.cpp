// Secondary network: initialization, loads and shows through listeners, all on the main thread.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "SimFixture.h"
#include "platform/ads_sdk/AdNetworks.h"
#include "platform/ads_sdk/NimboAds.h"
#include "platform/engine/MainThread.h"

namespace platform::ads {
namespace {

using Lines = std::vector<std::string>;

// Implements the three listeners, as the game's ad manager does; writes each callback as a line
// tagged with its thread.
class Recorder final : public INimboInitializationListener,
                       public INimboLoadListener,
                       public INimboShowListener {
public:
    // Hands over the recorded lines and leaves the list empty, so each check sees just what
    // arrived since the previous take() and an unexpected line surfaces in the next comparison.
    Lines take() { return std::exchange(lines_, {}); }

    void OnInitializationComplete() override { add("init complete"); }
    void OnInitializationFailed(NimboInitializationError e, const std::string& m) override {
        // The enum's name goes into the line beside the message, so a wrong error code fails the
        // comparison even when the text is right.
        add(std::string("init failed ") + to_string(e) + " " + m);
    }
    void OnNimboAdsAdLoaded(const std::string& p) override { add("loaded " + p); }
    void OnNimboAdsFailedToLoad(const std::string& p, NimboLoadError e, const std::string& m) override {
        add("load failed " + p + " " + to_string(e) + " " + m);
    }
    void OnNimboAdsShowFailure(const std::string& p, NimboShowError e, const std::string& m) override {
        add("show failed " + p + " " + to_string(e) + " " + m);
    }
    void OnNimboAdsShowStart(const std::string& p) override { add("start " + p); }
    void OnNimboAdsShowClick(const std::string& p) override { add("click " + p); }
    void OnNimboAdsShowComplete(const std::string& p, NimboShowCompletionState s) override {
        add("complete " + p + " " + to_string(s));
    }

private:
    void add(std::string line) {
        // Unsynchronised on purpose: every call must come on the main thread (TSAN would notice).
        lines_.push_back(line + (std::this_thread::get_id() == main_ ? "@main" : "@other"));
    }
    Lines lines_;
    // Taken when the recorder is constructed, so it must be built on the thread that counts as
    // main; here it is a fixture member, created on the thread that runs the test.
    std::thread::id main_ = std::this_thread::get_id();
};

// Tests pick a profile with use() first and then call initialize(); rec_ serves as the listener
// for initialization, loads and shows alike, so its lines give one common order across all three.
class SecondarySdk : public adsdktest::SimNetworkTest {
protected:
    // Leaves the network ready and the recorder empty. A failed ASSERT_EQ returns from this helper
    // only, so the calling test would still run on to its own checks.
    void initialize() {
        NimboAds::Initialize("sim-game", true, &rec_);
        frame(0.3);
        ASSERT_EQ(rec_.take(), Lines{"init complete@main"});
    }

    Recorder rec_;
};

TEST_F(SecondarySdk, LoadsAndShowsToTheProfilesEndOnTheMainThread) {
    struct Case {
        const char* profile;
        const char* placement;
        double seconds;  // how long the profile's show runs
        const char* end;
    };
    // The last two rows share a profile but end differently: there the rewarded show is skipped
    // after 2 s, while the interstitial completes at 3 s.
    const Case cases[] = {
        {"secondary-fill", "Interstitial_Sim", 3, "COMPLETED"},
        {"secondary-fill", "Rewarded_Sim", 5, "COMPLETED"},
        {"secondary-skip", "Rewarded_Sim", 2, "SKIPPED"},
        {"secondary-skip", "Interstitial_Sim", 3, "COMPLETED"},
    };
    for (const Case& c : cases) {
        const std::string p = c.placement;
        SCOPED_TRACE(std::string(c.profile) + " " + p);
        // Each row needs a network that is not yet initialized, because the steps below check both
        // sides of the change; the recorder is already empty from the previous row's last take().
        AdNetworks::reset();
        use(c.profile);
        EXPECT_FALSE(NimboAds::IsInitialized());
        NimboAds::Initialize("sim-game", true, &rec_);
        clock_->advance(0.3);
        EXPECT_EQ(rec_.take(), Lines{});  // due, but waits for the main thread's drain
        engine::MainThreadQueue::instance().drain();
        EXPECT_EQ(rec_.take(), Lines{"init complete@main"});
        EXPECT_TRUE(NimboAds::IsInitialized());

        NimboAds::Load(p, &rec_);
        // 0.3 s is short of the 0.4 s latency; the next frame brings the total to 0.5 s and the
        // answer with it.
        frame(0.3);
        EXPECT_EQ(rec_.take(), Lines{});  // latency 0.4 s
        frame(0.2);
        EXPECT_EQ(rec_.take(), Lines{"loaded " + p + "@main"});

        NimboAds::Show(p, &rec_);
        // The overlay is expected as soon as Show returns, before any frame has run; the start
        // callback is checked only after frames.
        std::optional<AdOverlay> overlay = AdNetworks::overlay();
        ASSERT_TRUE(overlay);
        EXPECT_EQ(overlay->network, AdNetwork::Secondary);
        EXPECT_EQ(overlay->format, p.starts_with("Rewarded") ? AdFormat::Rewarded : AdFormat::Interstitial);
        // Moves no time, but lets the start callback out before the click, which fixes the order
        // of the two lines.
        frame(0.0);
        overlay->click();
        // Stops 0.1 s before the end: a 3 s show is at 2.9 s here and at 3.1 s after the next
        // frame, so the completion line must fall between the two checks.
        frame(c.seconds - 0.1);
        EXPECT_EQ(rec_.take(), (Lines{"start " + p + "@main", "click " + p + "@main"}));
        frame(0.2);
        EXPECT_EQ(rec_.take(), Lines{"complete " + p + " " + c.end + "@main"});
        EXPECT_FALSE(AdNetworks::overlay());
    }
}

TEST_F(SecondarySdk, RefusesWithTheMatchingErrorName) {
    use("secondary-fill");
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below cannot capture the fixture; the recorder
        // comes in as a parameter instead.
        void (*act)(Recorder&);
        bool initialized;
        Lines expected;
    };
    // The same cause has a different name for each call: before initialization a load reports
    // INITIALIZE_FAILED and a show NOT_INITIALIZED.
    const Case cases[] = {
        {"load before initialization",
         [](Recorder& r) { NimboAds::Load("Interstitial_Sim", &r); },
         false,
         {"load failed Interstitial_Sim INITIALIZE_FAILED The network is not initialized.@main"}},
        {"show before initialization",
         [](Recorder& r) { NimboAds::Show("Interstitial_Sim", &r); },
         false,
         {"show failed Interstitial_Sim NOT_INITIALIZED The network is not initialized.@main"}},
        {"empty game id",
         [](Recorder& r) { NimboAds::Initialize("", false, &r); },
         false,
         {"init failed INVALID_ARGUMENT The game id is empty.@main"}},
        {"show without a load",
         [](Recorder& r) { NimboAds::Show("Rewarded_Sim", &r); },
         true,
         {"show failed Rewarded_Sim NOT_READY Placement Rewarded_Sim is not ready.@main"}},
    };
    // The last row has to be one that initializes, since the steps after the loop use the network
    // it leaves behind without calling initialize() again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AdNetworks::reset();
        if (c.initialized) initialize();
        c.act(rec_);
        frame(1.0);
        EXPECT_EQ(rec_.take(), c.expected);
    }
    // A load without a listener reports nothing, and one show uses it up.
    NimboAds::Load("Rewarded_Sim");
    frame(1.0);
    EXPECT_EQ(rec_.take(), Lines{});
    NimboAds::Show("Rewarded_Sim", &rec_);
    // 6 s outlasts the 5 s rewarded show, so the second Show meets no running ad and fails with
    // NOT_READY rather than ALREADY_SHOWING.
    frame(6.0);
    NimboAds::Show("Rewarded_Sim", &rec_);
    frame(0.0);
    EXPECT_EQ(rec_.take(),
              (Lines{"start Rewarded_Sim@main", "complete Rewarded_Sim COMPLETED@main",
                     "show failed Rewarded_Sim NOT_READY Placement Rewarded_Sim is not ready.@main"}));
}

TEST_F(SecondarySdk, ClosedEarlyEndsSkippedAndAShowWhileAnotherIsUpFails) {
    use("secondary-fill");
    initialize();
    NimboAds::Load("Rewarded_Sim", &rec_);
    NimboAds::Load("Interstitial_Sim", &rec_);
    // Both loads are ready after 0.5 s; the take() that follows drops their two "loaded" lines so
    // that only the shows are compared.
    frame(0.5);
    rec_.take();
    NimboAds::Show("Rewarded_Sim", &rec_);
    NimboAds::Show("Interstitial_Sim", &rec_);
    // One second into a 5 s ad, so closing it now counts as early and the completion state is
    // SKIPPED although the profile would let it complete.
    frame(1.0);
    AdNetworks::overlay()->close();
    frame(0.0);
    EXPECT_EQ(rec_.take(),
              (Lines{"start Rewarded_Sim@main",
                     "show failed Interstitial_Sim ALREADY_SHOWING Another ad is already showing.@main",
                     "complete Rewarded_Sim SKIPPED@main"}));
}

TEST_F(SecondarySdk, NoCallbackReachesADestroyedListener) {
    use("secondary-fill");
    initialize();
    int calls = 0;
    // Keeps its count in the test's own variable, so the number can still be read after the
    // listener is gone.
    struct Counting final : INimboLoadListener {
        explicit Counting(int& c) : calls(c) {}
        void OnNimboAdsAdLoaded(const std::string&) override { ++calls; }
        void OnNimboAdsFailedToLoad(const std::string&, NimboLoadError, const std::string&) override {
            ++calls;
        }
        int& calls;
    };
    // The optional lets the test end the listener's life at a chosen moment, between the callback
    // being queued and the queue being drained.
    std::optional<Counting> listener;
    listener.emplace(calls);
    NimboAds::Load("Interstitial_Sim", &*listener);
    clock_->advance(1.0);  // the callback is in the main-thread queue now
    listener.reset();
    engine::MainThreadQueue::instance().drain();
    EXPECT_EQ(calls, 0);

    // The count must be exactly 1: this shows that delivery works at all, so the 0 above means
    // something, and that the dropped callback does not return for a new listener placed in the
    // same storage.
    listener.emplace(calls);  // a live one is called
    NimboAds::Load("Interstitial_Sim", &*listener);
    frame(1.0);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace platform::ads
