/*
 * Drives the loading screen frame by frame, from the background read to the switch of scene. The
 * target name is a static that a test sets before the first frame, when the load starts. Once the
 * read is done the screen shows its continue button, and only ContinueLoadScene lets the new scene
 * replace the old one. An unknown name or an early press must leave the current scene alone.
 */
#include <chrono>
#include <thread>

#include "FrontendFixture.h"
#include "support/WaitUntil.h"

namespace {

class LoadSceneTest : public FrontendTest {
protected:
    // The fields are filled in before the component is handed over, so its first frame already
    // sees them. The engine then owns it, and the returned pointer is only for calling it.
    LoadScene* screen(bool with_bar) {
        engine::SceneObject* o = engine().create_object("LoadScene");
        button = engine().create_object("Continue", o);
        // Hidden at the start, because its appearance is the signal frames_until_ready waits for.
        button->set_active(false);
        text = engine().create_object("Loadingtext", o);
        auto l = std::make_unique<LoadScene>();
        if (with_bar) {
            bar = engine().create_object("Bar", o)->add_component<engine::Image>();
            bar->set_fill_amount(0);
            l->loadingslider = bar;
        }
        l->ContinueButton = button;
        l->Loadingtext = text;
        return static_cast<LoadScene*>(o->add_component(std::move(l)));
    }
    // Frames until the continue button shows; the background read runs on its own thread.
    int frames_until_ready() {
        int frames = 0;
        const bool ready = testsupport::wait_until([&] { return button->active_self(); },
                                                   [&] {
                                                       engine().tick(kDt);
                                                       ++frames;
                                                   });
        // The count varies with the reading thread, so callers check only that it is above 0; -1
        // means the button never showed.
        return ready ? frames : -1;
    }

    engine::SceneObject* button = nullptr;
    engine::SceneObject* text = nullptr;
    engine::Image* bar = nullptr;
};

// With and without a progress bar.
class LoadSceneBar : public LoadSceneTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LoadSceneBar, ShowsContinueWhenReadyAndSwitchesOnlyWhenItIsPressed) {
    const bool with_bar = GetParam();
    LoadScene::SceneName = "Next";
    LoadScene* l = screen(with_bar);
    EXPECT_FALSE(button->active_self());
    ASSERT_GT(frames_until_ready(), 0);
    EXPECT_FALSE(text->active_self());
    if (with_bar) {
        EXPECT_EQ(bar->fill_amount(), 1);
    }
    // Five seconds of game time with the scene ready but no press.
    run(300);
    EXPECT_EQ(engine().scene_name(), "");  // never before the button
    EXPECT_NE(engine().find_path("LoadScene"), nullptr);
    l->ContinueLoadScene();
    run(1);
    EXPECT_EQ(engine().scene_name(), "Next");
    EXPECT_EQ(engine().find_path("LoadScene"), nullptr);
    EXPECT_NE(engine().find_path("NextRoot"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Screens, LoadSceneBar, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "with_bar" : "without_bar"; });

TEST_F(LoadSceneTest, AnUnknownSceneIsReportedAndTheScreenStays) {
    LoadScene::SceneName = "Nowhere";
    LoadScene* l = screen(true);
    run(120);
    EXPECT_EQ(log_count("unknown scene \"Nowhere\""), 1u);
    EXPECT_FALSE(button->active_self());
    EXPECT_TRUE(text->active_self());
    // The load's sequence has ended rather than waiting for a scene that cannot arrive.
    EXPECT_EQ(engine().waiting_sequences(), 0u);
    // A press after the failed load must not switch anything either.
    l->ContinueLoadScene();
    run(2);
    EXPECT_EQ(engine().scene_name(), "");
}

TEST_F(LoadSceneTest, ContinueBeforeTheLoadHasStartedDoesNothing) {
    LoadScene* l = screen(true);
    l->ContinueLoadScene();  // before its first frame: no load yet
    EXPECT_EQ(l->asyncLoad, nullptr);
}

}  // namespace
