/*
 * Drives the cut scene, typewriter and fade components on simulated time and checks what a player
 * would see at chosen moments. Each test builds its scene objects inactive or sets their fields
 * before the first frame, starts the component, then steps the engine with run_for() and compares
 * active flags or label text. Checks sit just before and just after each expected change, so both
 * an early and a late change fail.
 */
#include "MissionsFixture.h"
#include "missions/AnimalFirstCutScene.h"
#include "missions/Typingtext.h"
#include "missions/fadeInOut.h"
#include "platform/engine/UI.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle_kit/DrivingController.h"

namespace {

class CutScenesTest : public MissionsTest {
protected:
    // A cut scene object (inactive until the test enables it) with a canvas, n panels and a fade.
    AnimalFirstCutScene* cut_scene(int panels) {
        root_ = make("CutScene");
        // The component's fields are filled after add_component, so the object has to be inactive
        // by then; enabling it later starts the sequence with everything assigned.
        root_->set_active(false);
        canvas_ = make("Canvas");
        canvas_->set_active(false);
        fading_ = make("Fading");
        fading_->set_active(false);
        auto* scene = root_->add_component<AnimalFirstCutScene>();
        scene->canvas = canvas_;
        scene->fading = fading_;
        for (int i = 0; i < panels; ++i) {
            engine::SceneObject* panel = make("Panel" + std::to_string(i), canvas_);
            panel->set_active(false);
            panels_.push_back(panel);
            scene->talkingConversation.push_back(panel);
        }
        return scene;
    }
    // Which panel is shown: its index, -1 for none, -2 for more than one.
    int shown_panel() const {
        // This reads each panel's own flag, not its visibility through the canvas, so a panel left
        // on under a hidden canvas still counts. With two or more active panels the result goes
        // from the first index to -2 and stays there.
        int shown = -1;
        for (std::size_t i = 0; i < panels_.size(); ++i)
            if (panels_[i]->active_self()) shown = shown == -1 ? int(i) : -2;
        return shown;
    }

    engine::SceneObject *root_ = nullptr, *canvas_ = nullptr, *fading_ = nullptr;
    std::vector<engine::SceneObject*> panels_;
};

// The steps follow from a 2 s wait and 5 s per panel: changes at 2, 7 and 12 s, and the end at 2 +
// 3 * 5 = 17 s.
TEST_F(CutScenesTest, PanelsShowFiveSecondsEachAndTheFadeFollowsTheLast) {
    cut_scene(3);
    root_->set_active(true);
    // {seconds after enabling, canvas shown, panel shown, fade shown}
    const struct {
        double at;
        bool canvas;
        int panel;
        bool fade;
    } timeline[] = {{1.9, false, -1, false}, {2.1, true, 0, false},  {6.9, true, 0, false},
                    {7.1, true, 1, false},   {12.1, true, 2, false}, {16.9, true, 2, false},
                    {17.1, false, -1, true}, {30, false, -1, true}};
    for (const auto& step : timeline) {
        // Running the difference to the engine's clock keeps frame rounding from adding up over
        // the steps. It needs the root to be enabled before any time has run.
        run_for(step.at - engine().time());
        EXPECT_EQ(canvas_->active_self(), step.canvas) << "at " << step.at;
        EXPECT_EQ(shown_panel(), step.panel) << "at " << step.at;
        EXPECT_EQ(fading_->active_self(), step.fade) << "at " << step.at;
    }
}

TEST_F(CutScenesTest, EnablingAgainStartsOverWithTheWaitAndPanelZero) {
    AnimalFirstCutScene* scene = cut_scene(3);
    root_->set_active(true);
    run_for(10);
    EXPECT_EQ(shown_panel(), 1);
    root_->set_active(false);
    root_->set_active(true);
    run_for(1.9);
    EXPECT_EQ(shown_panel(), 1);  // nothing moved while waiting for the restart
    run_for(0.2);
    EXPECT_EQ(shown_panel(), 0);
    EXPECT_EQ(scene->num, 0);
    run_for(5);
    EXPECT_EQ(shown_panel(), 1);
    // calling() restarts the panels without doubling the pace.
    scene->calling();
    EXPECT_EQ(shown_panel(), 0);
    // If the earlier sequence were still running, it would also advance the panel in this stretch
    // and 2 would show. The next check, 9.95 s after the call, is still short of the 10 s at which
    // panel 2 is due.
    run_for(5.05);
    EXPECT_EQ(shown_panel(), 1);
    run_for(4.9);
    EXPECT_EQ(shown_panel(), 1);
}

TEST_F(CutScenesTest, NoPanelsIsReportedAndTheCutSceneEnds) {
    cut_scene(0);
    root_->set_active(true);
    run_for(2.1);
    EXPECT_EQ(log_count("AnimalFirstCutScene.talkingConversation has no panels (\"CutScene\")"), 1u);
    EXPECT_FALSE(canvas_->active_self());
    EXPECT_TRUE(fading_->active_self());
}

// The label's text at given times after the first frame.
std::vector<std::string> typed(engine::Engine& e, const std::string& text, float delay,
                               std::vector<double> times, Typingtext** out = nullptr) {
    // The text and Delay must be set before the tick that starts the typing. The times have to
    // ascend, because the clock just moves forward.
    engine::SceneObject* o = e.create_object("Label");
    o->add_component<engine::TextLabel>()->text = text;
    auto* typing = o->add_component<Typingtext>();
    typing->Delay = delay;
    if (out) *out = typing;
    e.tick(kDt);  // the first frame: typing starts
    // The small tolerance below absorbs rounding in the summed frame times; without it a sum just
    // short of t would cost an extra frame.
    const double start = e.time();
    std::vector<std::string> seen;
    for (double t : times) {
        while (e.time() < start + t - 1e-6) e.tick(kDt);
        seen.push_back(o->get_component<engine::TextLabel>()->text);
    }
    return seen;
}

TEST_F(CutScenesTest, TypewriterShowsOneMoreCharacterEachDelayUpToTheWholeText) {
    Typingtext* typing = nullptr;
    EXPECT_EQ(typed(engine(), "abc", 0.1f, {0, 0.05, 0.1, 0.2, 0.3, 1.0}, &typing),
              (std::vector<std::string>{"", "", "a", "ab", "abc", "abc"}));
    EXPECT_EQ(typing->FullText, "abc");
    EXPECT_EQ(typing->CurrentText, "abc");
    EXPECT_EQ(engine().waiting_sequences(), 0u);
}

TEST_F(CutScenesTest, TypewriterSequenceEndsOneDelayAfterTheWholeText) {
    // The whole text stands at 0.3 s and the sequence ends at 0.4 s, so at 0.38 s it is still
    // waiting. The empty label that follows must end its own sequence too.
    typed(engine(), "abc", 0.1f, {0.38});
    EXPECT_EQ(engine().waiting_sequences(), 1u);
    typed(engine(), "", 0.1f, {0});
    run_for(0.42);
    EXPECT_EQ(engine().waiting_sequences(), 0u);
}

TEST_F(CutScenesTest, TypewriterCountsUtf16UnitsAndNeverSplitsACharacter) {
    // "é" is one unit, the tractor emoji two.
    const std::string text = "\xC3\xA9\xF0\x9F\x9A\x9C!";
    EXPECT_EQ(Typingtext::utf16_length(text), 4u);
    // At 0.2 s two units are due, which would cut the emoji in half, so the text stays at the
    // first character until the third unit at 0.3 s.
    EXPECT_EQ(typed(engine(), text, 0.1f, {0.1, 0.2, 0.3, 0.4}),
              (std::vector<std::string>{"\xC3\xA9", "\xC3\xA9", "\xC3\xA9\xF0\x9F\x9A\x9C", text}));
}

TEST_F(CutScenesTest, FadeDarkensThenClearsAndReplaysOnEachEnabling) {
    engine::SceneObject* in = make("FadeIn");
    engine::SceneObject* out = make("FadeOut");
    in->set_active(false);
    out->set_active(false);
    engine::SceneObject* fade = make("Fade");
    fade->set_active(false);
    auto* f = fade->add_component<fadeInOut>();
    f->fadeIn = in;
    f->fadeOut = out;
    for (int pass = 0; pass < 2; ++pass) {
        // The fade leaves its fade-out object on, so the second pass must reset it to see it
        // appear again.
        out->set_active(false);
        fade->set_active(true);
        EXPECT_TRUE(in->active_self());
        run_for(1.45);
        EXPECT_FALSE(out->active_self());
        run_for(0.1);
        EXPECT_TRUE(out->active_self());
        EXPECT_TRUE(in->active_self());
        run_for(0.3);
        EXPECT_FALSE(in->active_self());
        EXPECT_TRUE(out->active_self());  // the fade-out stays
        fade->set_active(false);
    }
}

}  // namespace

namespace {

TEST_F(CutScenesTest, SwitchingTheFadeOffGivesTheDrivenTruckItsDragBack) {
    engine::SceneObject* fade = make("Fade");
    fade->add_component<fadeInOut>();
    run(1);
    fade->set_active(false);  // no vehicle in play: nothing to change
    // The truck is created after the fade, so the fade has to find the vehicle when it is switched
    // off rather than when it starts.
    engine::SceneObject* truck = make("Truck");
    auto* body = truck->add_component<physics::PhysicsBody>();
    truck->add_component<physics::BoxCollider>();
    truck->add_component<vehicle_kit::DrivingController>();
    body->drag = 10;
    fade->set_active(true);
    run(2);
    EXPECT_FLOAT_EQ(body->drag, 10);
    fade->set_active(false);
    EXPECT_FLOAT_EQ(body->drag, 0.1f);
}

}  // namespace
