/*
 * Steps a LoadingAds screen through a test scene and records the frames at which the interstitial
 * is requested, the static Notify callback runs and the screen turns itself inactive. make_screen
 * comes first in each test, because it creates the recording ads object that watch and the call
 * counts read. It adds the screen inactive, so activating it is what starts the delays. The
 * parameterised test compares whole timelines, and the others show the screen twice, replace
 * Notify while it runs, or set no Notify.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "AdScene.h"
#include "ads/LoadingAds.h"

using adtest::AdScene;
using testsupport::RecordingAds;

namespace {

// Frame (60 a second, counted from the frame after the screen is shown) at which each step
// was first seen; -1 when never.
struct Timeline {
    int interstitial = -1;
    int notify = -1;
    int hidden = -1;
    bool operator==(const Timeline&) const = default;
};

// GoogleTest prints both timelines through this operator when EXPECT_EQ fails, so a wrong frame
// can be read from the message.
std::ostream& operator<<(std::ostream& out, const Timeline& t) {
    return out << "{interstitial " << t.interstitial << ", notify " << t.notify << ", hidden " << t.hidden
               << "}";
}

class LoadingScreen : public AdScene {
protected:
    LoadingAds* make_screen(bool with_handler) {
        ads_ = add_ad_manager();
        LoadingAds* screen = add_inactive<LoadingAds>("LoadingAd");
        if (with_handler) screen->handler = engine::Ref<AdsHandler>(ads_);
        return screen;
    }

    Timeline watch(LoadingAds* screen, int frame_count) {
        Timeline seen;
        int frame = 0;
        // The callback captures seen and frame by reference, so frame is declared outside the loop
        // and the callback reads the number of the tick in progress.
        LoadingAds::Notify = [&] {
            if (seen.notify < 0) seen.notify = frame;
        };
        // Activated while frame is still 0: a callback run at once would be recorded as frame 0,
        // which matches no expected timeline.
        screen->object().set_active(true);
        for (frame = 1; frame <= frame_count; ++frame) {
            engine_.tick(adtest::kFrame);
            const auto& calls = ads_->calls;
            if (seen.interstitial < 0 &&
                std::find(calls.begin(), calls.end(), "ShowInterstitialAd") != calls.end())
                seen.interstitial = frame;
            if (seen.hidden < 0 && !screen->object().active_self()) seen.hidden = frame;
        }
        return seen;
    }

    RecordingAds* ads_ = nullptr;
};

struct TimingCase {
    bool is_time_scaled;
    bool with_handler;
    Timeline expected;
};

class LoadingScreenTimings : public LoadingScreen, public ::testing::WithParamInterface<TimingCase> {};

// Interstitial at 0.2 s, callback at 0.3 s, screen hidden with the callback or 0.1 s after it.
TEST_P(LoadingScreenTimings, StepsFollowTheScreenAtFixedDelays) {
    LoadingAds* screen = make_screen(GetParam().with_handler);
    screen->IsTimeScaled = GetParam().is_time_scaled;
    EXPECT_EQ(watch(screen, 40), GetParam().expected);
}

// At 60 frames a second, 0.2 s is frame 12, 0.3 s is frame 18 and 0.4 s is frame 24. Without a
// handler only the interstitial is missing (-1).
INSTANTIATE_TEST_SUITE_P(Modes, LoadingScreenTimings,
                         ::testing::Values(TimingCase{false, true, {12, 18, 24}},
                                           TimingCase{true, true, {12, 18, 18}},
                                           TimingCase{false, false, {-1, 18, 24}}),
                         [](const auto& info) {
                             return std::string(info.param.is_time_scaled ? "time_scaled" : "real_time") +
                                    (info.param.with_handler ? "" : "_without_handler");
                         });

TEST_F(LoadingScreen, NotifyKeepsItsValueAndRunsAgainWhenTheScreenIsShownAgain) {
    LoadingAds* screen = make_screen(true);
    screen->IsTimeScaled = true;
    int runs = 0;
    LoadingAds::Notify = [&] { ++runs; };
    for (int shown = 1; shown <= 2; ++shown) {
        screen->object().set_active(true);
        frames(18);
        EXPECT_EQ(runs, shown);
        EXPECT_FALSE(screen->object().active_self());
        EXPECT_TRUE(LoadingAds::Notify);
    }
    EXPECT_EQ(std::count(ads_->calls.begin(), ads_->calls.end(), "ShowInterstitialAd"), 2);
}

TEST_F(LoadingScreen, ACallbackThatReplacesNotifyFinishesAndTheReplacementRunsNextTime) {
    LoadingAds* screen = make_screen(true);
    screen->IsTimeScaled = true;
    std::vector<std::string> ran;
    // The capture owns heap memory, so if assigning Notify destroyed the running closure, the
    // later push_back would read freed memory.
    LoadingAds::Notify = [&ran, text = std::string("first callback, long enough to live on the heap")] {
        LoadingAds::Notify = [&ran] { ran.push_back("second"); };
        ran.push_back(text);  // reads its own capture after Notify was replaced
    };
    screen->object().set_active(true);
    frames(18);
    screen->object().set_active(true);
    frames(18);
    EXPECT_EQ(ran, (std::vector<std::string>{"first callback, long enough to live on the heap", "second"}));
}

TEST_F(LoadingScreen, WithoutNotifyTheScreenStillHides) {
    LoadingAds* screen = make_screen(true);
    screen->object().set_active(true);
    frames(24);
    EXPECT_FALSE(screen->object().active_self());
}

}  // namespace
