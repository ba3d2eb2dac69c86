/*
 * Tests two splash screens that advance with scaled game time. Loading fills an image and, once it
 * is full, asks for the main menu a single time; LoadingSplash only moves a slider and never loads
 * a scene. Both discard the value their bar was authored with and start from 0. Frames are 1/60 s,
 * so expected values follow from rate times frames.
 */
#include <algorithm>

#include "FrontendFixture.h"
#include "frontend/Loading.h"
#include "frontend/LoadingSplash.h"
#include "progress/Scenes.h"

namespace {

class LoadingTest : public FrontendTest {
protected:
    // The timed loader with its image and layout on one object; kept across loads so that it
    // can be watched after the main menu has arrived.
    Loading* loader(float speed) {
        // The assets folder counts only on the call that creates the engine, so this has to come
        // before any plain engine() or run() in a test. The shipped folder is needed because the
        // main menu scene is really loaded.
        engine::SceneObject* o = engine(HH_ASSETS_DIR).create_object("Loader");
        o->keep_across_loads();
        layout = o->add_component<engine::RectLayout>();
        image = o->add_component<engine::Image>();
        auto l = std::make_unique<Loading>();
        l->speed = speed;
        l->nextScene = true;  // cleared before the first frame
        return static_cast<Loading*>(o->add_component(std::move(l)));
    }

    engine::RectLayout* layout = nullptr;
    engine::Image* image = nullptr;
};

// At speed 0.5 the bar takes 2 seconds, or about 120 frames.
TEST_F(LoadingTest, FillsAtItsSpeedThenOpensTheMainMenuSceneOnce) {
    Loading* l = loader(0.5f);
    run(1);
    EXPECT_EQ(l->imageComp.get(), image);
    EXPECT_EQ(l->rectComponent.get(), layout);
    // Restarted from 0 (an image starts full) and moved by one frame.
    EXPECT_NEAR(image->fill_amount(), kDt * 0.5, 1e-6);
    EXPECT_FALSE(l->nextScene);
    const int full = run_until([&] { return image->fill_amount() == 1; }, 400);
    // The extra 1 is the frame already run above. The tolerance of 0.05 s allows three frames, and
    // a -1 from a bar that never fills gives 0 and fails here.
    EXPECT_NEAR((full + 1) * kDt, 2.0, 0.05);
    EXPECT_FALSE(l->nextScene);
    run(1);  // the load is asked for on the frame after the bar is full
    EXPECT_TRUE(l->nextScene);
    EXPECT_EQ(engine().scene_name(), "");
    // The request made in the previous frame takes effect in this one.
    run(1);
    // The name Loading asks for is the one the main-menu scene file registers.
    EXPECT_EQ(engine().scene_name(), scene_name(Scenes::MainMenu));
    EXPECT_EQ(engine().scene_name(), "MainMenu");
    EXPECT_NE(engine().find_path("Canvas/PlayButton"), nullptr);
    // The loader survives the switch with its bar still full, so two more seconds would reveal a
    // second request in the log.
    run(120);
    EXPECT_EQ(log_count("scene loaded: MainMenu"), 1u);
    EXPECT_EQ(log_count("unknown scene"), 0u);
}

// The fill still drops to 0, since the reset does not depend on time passing; after that, 600
// frames add nothing.
TEST_F(LoadingTest, AtTimeScaleZeroNothingMovesAndNothingLoads) {
    engine(HH_ASSETS_DIR).set_time_scale(0);
    loader(0.5f);
    run(600);
    EXPECT_EQ(image->fill_amount(), 0);
    EXPECT_EQ(engine().scene_name(), "");
}

// The missing image is looked for over 200 frames but must be logged once, not once per frame.
TEST_F(LoadingTest, WithoutAnImageItReportsOnceAndWaits) {
    engine::SceneObject* o = engine(HH_ASSETS_DIR).create_object("Loader");
    o->add_component<Loading>();
    run(200);
    EXPECT_EQ(log_count("Loading.imageComp is not set"), 1u);
    EXPECT_EQ(engine().scene_name(), "");
}

class LoadingSplashTest : public FrontendTest {
protected:
    // The authored value stands for whatever the scene file left in the slider, which the splash
    // must replace.
    engine::Slider* splash(float min, float max, float authored) {
        engine::SceneObject* o = engine().create_object("Bar");
        auto* slider = o->add_component<engine::Slider>();
        slider->set_max_value(max);
        slider->set_min_value(min);
        slider->set_value(authored);
        auto s = std::make_unique<LoadingSplash>();
        s->loadingImage = slider;
        o->add_component(std::move(s));
        return slider;
    }
};

// At 0.15 a second the slider reaches 0.3 after 2 seconds and would reach 3 after 20. Maxima of 1
// and 2 therefore cap only the later value, while 0.2 caps both.
struct SplashCase {
    const char* name;
    float max, after_two_seconds, after_twenty;
};

class LoadingSplashRange : public LoadingSplashTest, public ::testing::WithParamInterface<SplashCase> {};

TEST_P(LoadingSplashRange, StartsAtZeroAndGrowsByFifteenHundredthsASecondWithinTheSliderRange) {
    const SplashCase& c = GetParam();
    engine::Slider* slider = splash(0, c.max, 0.7f);
    run(1);
    EXPECT_NEAR(slider->value(), std::min(c.max, float(kDt * 0.15)), 1e-6);  // from 0, not 0.7
    run(119);
    EXPECT_NEAR(slider->value(), c.after_two_seconds, 1e-3);
    // 1 + 119 + 1080 makes 1200 frames, which is 20 seconds.
    run(1080);
    EXPECT_FLOAT_EQ(slider->value(), c.after_twenty);
    EXPECT_EQ(engine().scene_name(), "");  // it never triggers anything
}

INSTANTIATE_TEST_SUITE_P(SliderMaxima, LoadingSplashRange,
                         ::testing::Values(SplashCase{"max_1", 1, 0.3f, 1}, SplashCase{"max_2", 2, 0.3f, 2},
                                           SplashCase{"max_0_2", 0.2f, 0.2f, 0.2f}),
                         [](const auto& info) { return std::string(info.param.name); });

// The slider first moves for half a second, to about 0.075, so that holding still differs from
// never having started. Restoring the scale must resume from the held value on the next frame.
TEST_F(LoadingSplashTest, AtTimeScaleZeroTheSliderHolds) {
    engine::Slider* slider = splash(0, 1, 0);
    run(30);
    const float before = slider->value();
    EXPECT_GT(before, 0);
    engine().set_time_scale(0);
    run(300);
    EXPECT_EQ(slider->value(), before);
    engine().set_time_scale(1);
    run(1);
    EXPECT_GT(slider->value(), before);
}

}  // namespace
