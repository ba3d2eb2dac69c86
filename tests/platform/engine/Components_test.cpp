/*
 * Checks how built-in components behave on a live Engine: animator triggers and reactions,
 * per-renderer copies of materials and meshes, audio playback, and buttons. Most effects happen
 * inside the call that causes them, so few tests advance frames; audio and the trigger that must
 * outlive a frame do.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/engine/UI.h"
#include "support/Advance.h"

using namespace engine;
using testsupport::advance;

namespace {

constexpr double kDt = 1.0 / 60.0;

class ComponentsTest : public ::testing::Test {
protected:
    void SetUp() override { enginetest::register_probe(); }
    Engine engine_;
};

TEST_F(ComponentsTest, TriggersStayUntilConsumedAndReactionsConsumeThem) {
    SceneObject* o = engine_.create_object("Door");
    auto* anim = o->add_component<Animator>();
    anim->set_trigger("Open");
    EXPECT_TRUE(anim->is_trigger_set("Open"));
    engine_.tick(kDt);
    EXPECT_TRUE(anim->is_trigger_set("Open"));  // frames do not clear it
    EXPECT_TRUE(anim->consume_trigger("Open"));
    EXPECT_FALSE(anim->consume_trigger("Open"));

    SceneObject* lamp = engine_.create_object("Lamp");
    // This reaction waits for a trigger and makes a scene call on another object; the next one
    // waits for a bool and calls a lambda, so both kinds of parameter and of call are covered.
    AnimatorReaction on_close;
    on_close.parameter = "Close";
    on_close.calls.calls().push_back({Ref<SceneObject>(lamp), {}, nullptr, "set_active", false, {}});
    AnimatorReaction on_lit;
    on_lit.parameter = "Lit";
    on_lit.value = true;
    on_lit.calls.add_listener([&] { anim->set_float("Glow", 1); });
    anim->reactions = {on_close, on_lit};
    anim->set_trigger("Close");
    // No frame has run since set_trigger: the reaction fires inside that call and uses the trigger
    // up.
    EXPECT_FALSE(lamp->active_self());
    EXPECT_FALSE(anim->is_trigger_set("Close"));
    // The reaction asks for true, so setting false must leave Glow at 0.
    anim->set_bool("Lit", false);
    EXPECT_EQ(anim->get_float("Glow"), 0);
    anim->set_bool("Lit", true);
    EXPECT_EQ(anim->get_float("Glow"), 1);
}

TEST_F(ComponentsTest, OwnMaterialAndMeshCopiesLeaveTheSharedOnesAlone) {
    auto red = std::make_shared<Material>();
    red->name = "red";
    red->color = {1, 0, 0, 1};
    SceneObject* a = engine_.create_object("A");
    SceneObject* b = engine_.create_object("B");
    auto* ra = a->add_component<MeshRenderer>();
    auto* rb = b->add_component<MeshRenderer>();
    ra->shared_material = rb->shared_material = red;
    // The first material() call gives this renderer its own copy and later calls return the same
    // one, since the emission color set here is still there after the next line.
    ra->material().set_color("_EmissionColor", {0, 1, 0, 1});
    ra->material().color = {0, 0, 1, 1};
    EXPECT_EQ(rb->shared_material->color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(red->get_color("_EmissionColor"), (Color{0, 0, 0, 0}));
    EXPECT_EQ(ra->material().get_color("_EmissionColor"), (Color{0, 1, 0, 1}));

    auto quad = std::make_shared<Mesh>();
    quad->vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}};
    quad->triangles = {0, 1, 2};
    auto* mf = a->add_component<MeshFilter>();
    mf->shared_mesh = quad;
    mf->mesh().vertices[1].y = 0;
    mf->mesh().recalculate_normals();
    ASSERT_EQ(mf->mesh().normals.size(), 3u);
    // With v1-v0 = (0,0,1) and v2-v0 = (1,0,0) the cross product is (0,1,0). Swapping two indices
    // would turn it down.
    EXPECT_NEAR(mf->mesh().normals[0].y, 1, 1e-6);  // (v1-v0)x(v2-v0) points up
    EXPECT_TRUE(quad->normals.empty());
}

TEST_F(ComponentsTest, OneShotsOverlapAndTheGlobalPauseHoldsPlayback) {
    auto clip = std::make_shared<AudioClip>();
    clip->length = 0.5f;
    SceneObject* o = engine_.create_object("Speaker");
    auto* src = o->add_component<AudioSource>();
    src->clip = clip;
    src->play();
    src->play_one_shot(clip);
    src->play_one_shot(clip);
    // The sound begun by play() is not counted, so two one-shots give 2 and not 3.
    EXPECT_EQ(src->one_shots_playing(), 2u);
    engine_.tick(kDt);
    AudioListener::set_paused(true);
    // One second is twice the clip's length, so playback that ignored the pause would have ended
    // here.
    advance(engine_, 1);
    EXPECT_TRUE(src->is_playing());
    AudioListener::set_paused(false);
    advance(engine_, 0.5 + kDt);
    EXPECT_FALSE(src->is_playing());
    EXPECT_EQ(src->one_shots_playing(), 0u);
}

TEST_F(ComponentsTest, ButtonRunsSceneCallsThenListenersAndUnknownMethodsAreSkipped) {
    SceneObject* o = engine_.create_object("Btn");
    auto* b = o->add_component<Button>();
    std::vector<std::string> order;
    SceneObject* panel = engine_.create_object("Panel");
    panel->set_active(false);
    b->on_click.calls().push_back({Ref<SceneObject>(panel), {}, nullptr, "set_active", true, {}});
    // The unknown method stands before the listener on purpose: it must be reported without
    // stopping the calls that follow.
    b->on_click.calls().push_back({Ref<SceneObject>(panel), {}, nullptr, "Explode", {}, {}});
    // The panel starts inactive, so its state at this moment tells whether the scene calls have
    // already run.
    b->on_click.add_listener([&] { order.push_back(panel->active_self() ? "after scene calls" : "before"); });
    const auto before = Console::instance().size();
    EXPECT_TRUE(b->click());
    EXPECT_EQ(order, std::vector<std::string>{"after scene calls"});
    EXPECT_TRUE(Console::instance().contains("event: unknown method \"Explode\"", before));
    b->interactable = false;
    EXPECT_FALSE(b->click());
    EXPECT_EQ(order.size(), 1u);
}

}  // namespace
