/*
 * Runs the two timed overlays, fakeLoading and FakeLoadingScreen, from the moment they are shown
 * and checks what happens along the way. Showing the object resets the bar and makes the first
 * banner calls; the bar then fills over about five seconds, with a banner change shortly before
 * the end and one final action. Calls to the ad manager are read from RecordingAds, and times are
 * counted in frames.
 */
#include "frontend/fakeLoading.h"
#include "FrontendFixture.h"
#include "frontend/FakeLoadingScreen.h"

namespace {

using Calls = std::vector<std::string>;

class FakeLoadingTest : public FrontendTest {
protected:
    // A hidden overlay with its bar on the same object; kept across loads so that it can be
    // watched after the scene it loads has arrived.
    template <class Overlay>
    Overlay* overlay(const std::function<void(Overlay&)>& configure) {
        engine::SceneObject* o = engine().create_object("Overlay");
        // Hidden before the component is added, so the overlay's start is the test's own
        // set_active(true), after the bar and the configured fields are in place.
        o->set_active(false);
        o->keep_across_loads();
        bar = o->add_component<engine::Image>();
        auto c = std::make_unique<Overlay>();
        c->filBar = bar;
        // Runs before add_component takes ownership, so the component joins the object with its
        // fields already set.
        configure(*c);
        return static_cast<Overlay*>(o->add_component(std::move(c)));
    }
    fakeLoading* loader(const std::string& scene) {
        return overlay<fakeLoading>([&](fakeLoading& f) { f.sceneName = scene; });
    }
    double seconds(int frames) const { return frames * kDt; }

    engine::Image* bar = nullptr;
};

TEST_F(FakeLoadingTest, SwapsBannersAtAboutFourAndAQuarterSecondsAndLoadsOnceAtFive) {
    RecordingAds* ads = add_ads();
    fakeLoading* f = loader("Next");
    // A leftover fill makes the reset visible: the bar reads 0 right after showing, before any
    // frame has run.
    bar->set_fill_amount(0.6f);
    f->object().set_active(true);
    EXPECT_EQ(bar->fill_amount(), 0);
    EXPECT_EQ(ads->calls, (Calls{"Hide_SmallBanner1Event", "ShowMediumBanner(BottomLeft)"}));
    // Two calls were made on showing, so a third marks the banner change. The result is the number
    // of frames this took.
    const int swap = run_until([&] { return ads->calls.size() > 2; }, 600);
    EXPECT_NEAR(seconds(swap), 4.25, 0.02);
    EXPECT_EQ(ads->calls, (Calls{"Hide_SmallBanner1Event", "ShowMediumBanner(BottomLeft)",
                                 "HideMediumBannerEvent", "Show_SmallBanner1"}));
    EXPECT_TRUE(f->medium);
    EXPECT_FALSE(f->oneTime);
    const int loaded = run_until([&] { return engine().scene_name() == "Next"; }, 120);
    ASSERT_GT(loaded, 0);
    // The second count starts at the swap, so the two are added to get the time since the overlay
    // was shown.
    EXPECT_NEAR(seconds(swap + loaded), 5.0, 0.05);
    run(300);
    EXPECT_EQ(log_count("scene loaded: Next"), 1u);
    EXPECT_EQ(ads->calls.size(), 4u);
    EXPECT_EQ(bar->fill_amount(), 1);
}

TEST_F(FakeLoadingTest, ShownAgainTheBarRestartsButNothingHappensASecondTime) {
    fakeLoading* f = loader("Missing");
    f->object().set_active(true);
    // 320 frames are about 5.3 s, enough to pass the load at five seconds.
    run(320);
    EXPECT_EQ(log_count("unknown scene \"Missing\""), 1u);  // reported; the scene stays
    EXPECT_TRUE(f->oneTime);
    // Added only now, so its list covers the second showing alone.
    RecordingAds* ads = add_ads();
    f->object().set_active(false);
    f->object().set_active(true);
    EXPECT_EQ(bar->fill_amount(), 0);
    run(320);
    EXPECT_EQ(bar->fill_amount(), 1);
    // The two calls made on showing come again, but not the later banner change, and the scene is
    // not asked for a second time.
    EXPECT_EQ(ads->calls, (Calls{"Hide_SmallBanner1Event", "ShowMediumBanner(BottomLeft)"}));
    EXPECT_EQ(log_count("unknown scene \"Missing\""), 1u);
}

TEST_F(FakeLoadingTest, AtTimeScaleZeroTheBarStandsStillAndNothingLoads) {
    RecordingAds* ads = add_ads();
    engine().set_time_scale(0);
    // One frame passes at scale 0 before the overlay exists, so its first frame is already a
    // frozen one.
    run(1);
    fakeLoading* f = loader("Next");
    f->object().set_active(true);
    run(600);
    EXPECT_EQ(bar->fill_amount(), 0);
    // The two calls belong to showing the overlay, not to the bar's progress, so they come even
    // while time stands still.
    EXPECT_EQ(ads->calls.size(), 2u);
    EXPECT_FALSE(f->oneTime);
    engine().set_time_scale(1);
    EXPECT_GT(run_until([&] { return engine().scene_name() == "Next"; }, 400), 0);
}

TEST_F(FakeLoadingTest, WithoutAnAdManagerTheSceneStillLoads) {
    loader("Next")->object().set_active(true);
    EXPECT_GT(run_until([&] { return engine().scene_name() == "Next"; }, 400), 0);
}

TEST_F(FakeLoadingTest, AMissingBarIsReportedOnceAndLoadsNothing) {
    fakeLoading* f = loader("Next");
    // Cleared while the overlay is still hidden, so it has no bar from its first frame on.
    f->filBar = {};
    f->object().set_active(true);
    run(400);
    EXPECT_EQ(log_count("fakeLoading.filBar is not set"), 1u);
    EXPECT_EQ(engine().scene_name(), "");
}

TEST_F(FakeLoadingTest, TheScreenVariantRevealsItsScreenOnceAndOnlyTogglesTheMediumBanner) {
    RecordingAds* ads = add_ads();
    engine::SceneObject* screen = engine().create_object("Screen");
    screen->set_active(false);
    FakeLoadingScreen* f = overlay<FakeLoadingScreen>([&](FakeLoadingScreen& s) { s.Screen = screen; });
    f->object().set_active(true);
    EXPECT_EQ(ads->calls, (Calls{"ShowMediumBanner(BottomLeft)"}));
    const int swap = run_until([&] { return ads->calls.size() > 1; }, 600);
    EXPECT_NEAR(seconds(swap), 4.25, 0.02);
    EXPECT_EQ(ads->calls.back(), "HideMediumBannerEvent");
    EXPECT_FALSE(screen->active_self());
    const int shown = run_until([&] { return screen->active_self(); }, 120);
    EXPECT_NEAR(seconds(swap + shown), 5.0, 0.05);
    // Hidden again by hand: if the overlay revealed its screen on each frame with a full bar, the
    // screen would come back during the next 120 frames.
    screen->set_active(false);
    run(120);
    EXPECT_FALSE(screen->active_self());
    EXPECT_EQ(ads->calls.size(), 2u);
    EXPECT_EQ(engine().scene_name(), "");
}

}  // namespace
