/*
 * Runs the scene's small helper components in a bare engine, frame by frame, and checks what each
 * leaves on its objects: route lines, a spinner, tinted materials, timed effects, a height reset
 * and a driver's hands and gaze. Each test builds its objects in code, advances the engine by
 * whole frames and then reads positions, weights or console messages. The route tests also bake a
 * navigation mesh from box colliders before a path is asked for. The engine is new for each test,
 * but the type registry, the console and MapLine::instance outlive it, so the fixture registers
 * once and clears the other two.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Rendering.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle_kit/Craft.h"
#include "scene/IkDriving.h"
#include "scene/MapLine.h"
#include "scene/RouteHelpers.h"
#include "scene/SceneUtilities.h"
#include "scene/register_scene.h"
#include "support/Advance.h"
#include "support/FreshRun.h"
#include "vehicles/PlayerSelection.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

class SceneUtilitiesTest : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::register_once({engine::register_engine_types, physics::register_physics_types,
                                    navigation::register_navigation_types, register_scene_types});
        // The static instance would otherwise carry over from the test before, as would the
        // console messages that some tests look for or count.
        MapLine::instance = {};
        engine::Console::instance().clear();
        engine_ = std::make_unique<engine::Engine>();
    }
    void TearDown() override { engine_.reset(); }
    engine::SceneObject* make(const char* name) { return engine_->create_object(name); }
    // Time is given in frames of a sixtieth of a second, so frames(60) is one second.
    void frames(int n) { testsupport::advance(*engine_, n * kDt); }
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(SceneUtilitiesTest, RouteLineShowsThePathOfEachFrameAndFreezesWithoutTarget) {
    // Flat ground with a wall across the middle: around the wall the path has more corners
    // than the straight run beside it.
    engine::SceneObject* ground = make("Ground");
    // The box is 1 m high and centred half a metre down, so its top lies at y = 0, where the route
    // points are placed.
    ground->set_position({0, -0.5f, 0});
    ground->add_component<physics::BoxCollider>()->size = {60, 1, 60};
    engine::SceneObject* wall = make("Wall");
    wall->set_parent(ground, false);
    wall->set_position({0, 1.5f, 0});
    // The wall covers z from -15 to 15 on ground that reaches from -30 to 30, which leaves a way
    // round either end.
    wall->add_component<physics::BoxCollider>()->size = {2, 4, 30};
    auto* surface = ground->add_component<navigation::NavMeshSurface>();
    ASSERT_TRUE(surface->bake());

    engine::SceneObject* o = make("Route");
    o->set_position({-10, 0, 0});
    auto* line = o->add_component<engine::LineRenderer>();
    auto* map = o->add_component<MapLine>();
    EXPECT_EQ(MapLine::instance.get(), map);
    engine::SceneObject* goal = make("Goal");
    frames(1);
    EXPECT_EQ(line->position_count(), 0u);  // no target yet
    MapLine::point_at(goal);
    goal->set_position({10, 0, 0});
    frames(1);
    const auto around = navigation::find_path({-10, 0, 0}, {10, 0, 0});
    // A straight run has two points, so three or more show that the path bends round the wall.
    ASSERT_GE(around.size(), 3u);
    EXPECT_EQ(line->positions.size(), around.size());
    EXPECT_NEAR(line->positions.back().x, 10, 0.5f);
    // Start and goal are now both at x = -10, on the same side of the wall, so nothing stands
    // between them.
    goal->set_position({-10, 0, 12});
    frames(1);
    EXPECT_EQ(line->position_count(), 2u);  // a straight run: start and end
    // Just off the ground (a truck that ran onto the verge) the line starts where it meets it.
    o->set_position({-40, 0, 12});
    frames(1);
    ASSERT_EQ(line->position_count(), 2u);
    // The ground ends at x = -30 and the object stands 10 m beyond it, so the line begins just
    // inside that edge and not at the object.
    EXPECT_NEAR(line->positions[0].x, -29, 1.0f);
    EXPECT_NEAR(line->positions[1].x, -10, 0.5f);
    o->set_position({-10, 0, 0});
    goal->set_position({0, 10, 0});  // on top of the wall: no path, an empty line
    frames(1);
    EXPECT_EQ(line->position_count(), 0u);
    // The bent path is restored before the target is taken away. The goal's next place would give
    // a line of two points, so a line that still has all its corners must be the frozen one.
    goal->set_position({10, 0, 0});
    frames(1);
    MapLine::point_at(nullptr);
    goal->set_position({-10, 0, 12});
    frames(3);
    EXPECT_EQ(line->position_count(), around.size());  // frozen as it was
}

TEST_F(SceneUtilitiesTest, RouteLineStartsAtItsObjectWhichTheSceneKeepsWithThePlayer) {
    engine::SceneObject* ground = make("Ground");
    ground->set_position({0, -0.5f, 0});
    ground->add_component<physics::BoxCollider>()->size = {60, 1, 60};
    ASSERT_TRUE(ground->add_component<navigation::NavMeshSurface>()->bake());
    engine::SceneObject* goal = make("Goal");
    goal->set_position({10, 0, 0});
    engine::SceneObject* walker = make("Character");
    walker->set_position({0, 0, 20});
    walker->add_component<vehicle_kit::CharacterController>();
    // A bare route line starts at its own object, whoever is in play.
    engine::SceneObject* bare = make("BareRoute");
    bare->set_position({-10, 0, 0});
    auto* bare_line = bare->add_component<engine::LineRenderer>();
    bare->add_component<MapLine>()->target = goal;
    // The scene's route line: the follower first, so the line starts at the player this frame.
    engine::SceneObject* o = make("Route");
    // This start is far from the character at z = 20, so the check on the first point's z shows
    // that the follower moved the object before the line was drawn.
    o->set_position({-10, 0, -10});
    o->add_component<FollowPlayer>();
    auto* line = o->add_component<engine::LineRenderer>();
    auto* map = o->add_component<MapLine>();
    map->target = goal;
    engine::SceneObject* heli = make("Helicopter");
    heli->set_position({0, 30, 0});
    heli->add_component<vehicle_kit::HelicopterController>();
    // The helicopter waits switched off, so that the character is the one in play for the first
    // frame.
    heli->set_active(false);

    frames(1);
    ASSERT_GE(bare_line->positions.size(), 2u);
    EXPECT_NEAR(bare_line->positions.front().x, -10, 0.5f);
    ASSERT_GE(line->positions.size(), 2u);  // on foot: from the character, along the mesh
    EXPECT_NEAR(line->positions.front().z, 20, 0.5f);
    walker->set_active(false);
    heli->set_active(true);
    frames(1);  // in the air, far above the mesh: no path, so nothing is drawn
    EXPECT_TRUE(line->positions.empty());
    // The same place gave no line a frame earlier, so the two points below come from the straight
    // guide alone and not from the mesh.
    map->SetStraightGuide(true);
    frames(1);  // asked for: straight from the helicopter to the target
    ASSERT_EQ(line->positions.size(), 2u);
    EXPECT_EQ(line->positions.front(), heli->position());
    EXPECT_EQ(line->positions.back(), goal->position());
    // The character was switched off earlier, so now neither of the two is active.
    heli->set_active(false);
    frames(1);  // nobody in play: the object stays where the player was last
    EXPECT_EQ(o->position(), heli->position());
}

TEST_F(SceneUtilitiesTest, RouteLineFarOffTheRoadLeadsBackToItWhenAskedAndOnlyWithinReach) {
    engine::SceneObject* road = make("Road");  // a strip 10 m wide along z
    road->set_position({0, -0.5f, 0});
    road->add_component<physics::BoxCollider>()->size = {10, 1, 80};
    ASSERT_TRUE(road->add_component<navigation::NavMeshSurface>()->bake());
    engine::SceneObject* goal = make("Goal");
    goal->set_position({0, 0, 30});
    engine::SceneObject* o = make("Route");
    // The road covers x from -5 to 5, hence the 30 m from its edge to x = 35.
    o->set_position({35, 0, 0});  // 30 m off the road's edge, on nothing
    auto* map = o->add_component<MapLine>();
    map->target = goal;
    frames(1);
    EXPECT_TRUE(map->path.empty());  // as built: no mesh under the start, no line
    map->roadGuide = true;
    frames(1);
    // The path is made of the object's own place, then a point on the road's near edge, then the
    // way along the road to the goal.
    ASSERT_GE(map->path.size(), 3u);
    EXPECT_EQ(map->path.front(), o->position());
    EXPECT_NEAR(map->path[1].x, 4.5f, 0.8f);  // the road's near edge, less the walkable inset
    EXPECT_NEAR(map->path.back().z, 30, 0.6f);
    // The gap of about 30 m was within the default reach in the frame before, but is more than 20,
    // so the guide gives up and leaves the path empty.
    map->roadReach = 20;
    frames(1);
    EXPECT_TRUE(map->path.empty());  // the road is further than that
}

TEST_F(SceneUtilitiesTest, RouteLineWithoutNavigationShowsNothingUnlessStraightAndSaysOnceItHasNoLine) {
    engine::SceneObject* o = make("Route");
    o->set_position({1, 0, 2});
    auto* map = o->add_component<MapLine>();
    // The goal is never moved, so it stands at the origin, which is the second point expected
    // below.
    map->target = make("Goal");
    frames(2);
    EXPECT_TRUE(map->path.empty());
    map->straightGuide = true;
    frames(1);
    EXPECT_EQ(map->path, (std::vector<engine::Vec3>{{1, 0, 2}, {0, 0, 0}}));
    EXPECT_TRUE(engine::Console::instance().contains("MapLine.line is not set"));
    // Three frames have run without a line renderer, yet the console holds a single entry: the
    // message is not repeated each frame. The path is worked out all the same.
    EXPECT_EQ(engine::Console::instance().size(), 1u);
}

TEST_F(SceneUtilitiesTest, SpinnerTurnsAHundredDegreesASecond) {
    engine::SceneObject* o = make("Spinner");
    o->set_euler_angles({0, 10, 0});
    auto* r = o->add_component<Rotate>();
    // The first tick lets the component start, so the turn is measured over the second one alone:
    // 100 degrees a second for 1/30 s is 3.333 degrees.
    engine_->tick(1.0 / 30);  // start
    const float before = r->angle.y;
    engine_->tick(1.0 / 30);
    EXPECT_NEAR(r->angle.y - before, 3.333f, 1e-3);
}

TEST_F(SceneUtilitiesTest, MaterialIsWrittenOnlyWhenAColourChanges) {
    engine::SceneObject* o = make("Marker");
    auto* renderer = o->add_component<engine::MeshRenderer>();
    auto shared = std::make_shared<engine::Material>();
    // Grey differs from the tint's white MainColor, so a write to the copy would show at once in
    // its red value.
    shared->color = {0.5f, 0.5f, 0.5f, 1};
    renderer->shared_material = shared;
    auto* tint = o->add_component<TGUtilsMaterialInstance>();
    frames(2);
    ASSERT_TRUE(tint->mat);
    EXPECT_NE(tint->mat, shared);               // its own copy
    EXPECT_FLOAT_EQ(tint->mat->color.r, 0.5f);  // nothing written yet
    tint->MainColor = {1, 1, 1, 1};             // the value it already has
    frames(1);
    EXPECT_FLOAT_EQ(tint->mat->color.r, 0.5f);
    // Changing only the alpha writes the whole colour, which is why red goes from 0.5 to 1 along
    // with it.
    tint->MainColor.a = 0.5f;
    frames(1);
    EXPECT_FLOAT_EQ(tint->mat->color.a, 0.5f);
    EXPECT_FLOAT_EQ(tint->mat->color.r, 1);
    tint->EmissionColor = {0, 1, 0, 1};
    frames(1);
    EXPECT_FLOAT_EQ(tint->mat->get_color("_EmissionColor").g, 1);
    // The writes went to the component's copy, so other users of the shared material keep their
    // colour.
    EXPECT_FLOAT_EQ(shared->color.r, 0.5f);
}

TEST_F(SceneUtilitiesTest, EffectsHideAndDestroyOnTime) {
    engine::SceneObject* fx = make("Fx");
    fx->add_component<ParticleDeactivate>();
    frames(60);  // 1 s
    fx->set_active(false);
    fx->set_active(true);  // the earlier wait ends with the disabling
    // Two seconds have passed since the effect was made but only one since it was enabled again.
    // It is still active here and gone 31 frames later, so the wait lies between 1 s and about
    // 1.52 s and counts from the last enabling.
    frames(60);
    EXPECT_TRUE(fx->active_self());
    frames(31);
    EXPECT_FALSE(fx->active_self());

    engine::SceneObject* now = make("Now");
    // A time of zero still takes effect: the object is gone after the first frame.
    now->add_component<DestroyTime>()->timeDestroy = 0;
    frames(1);
    EXPECT_EQ(engine_->find_path("Now"), nullptr);

    engine::SceneObject* holder = make("Holder");
    engine::SceneObject* puff = make("Puff");
    holder->add_component<disableWhenActive>()->particles = puff;
    // The puff is there after 59 frames and gone after 61, which puts its removal at about one
    // second.
    frames(59);
    EXPECT_NE(engine_->find_path("Puff"), nullptr);
    frames(2);
    EXPECT_EQ(engine_->find_path("Puff"), nullptr);

    engine::SceneObject* floor = make("Reset");
    floor->set_position({4, 9, 5});
    floor->add_component<resetPos>()->yValue = 1;
    // The height is written as the object is disabled, without a frame in between. Only y changes,
    // from 9 to 1.
    floor->set_active(false);
    EXPECT_FLOAT_EQ(floor->position().y, 1);
    EXPECT_FLOAT_EQ(floor->position().x, 4);
}

TEST_F(SceneUtilitiesTest, HeightResetRaisesTheSelectionScreensDustWhereItIsEnabled) {
    // Counts active roots only, so the template put away below would not count as a puff.
    const auto puffs = [this] {
        int n = 0;
        for (const engine::SceneObject* r : engine_->roots()) n += r->name() == "Dust" && r->active_self();
        return n;
    };
    engine::SceneObject* floor = make("Reset");
    floor->add_component<resetPos>();
    floor->set_active(false);
    floor->set_active(true);  // outside the selection screen: nothing but the height
    EXPECT_EQ(puffs(), 0);

    engine::SceneObject* dust = make("Dust");
    dust->set_active(false);  // the template, put away
    auto* selection = make("Selection")->add_component<PlayerSelection>();
    selection->dustParticle = dust;
    floor->set_active(false);
    // The floor is placed after it was disabled, because disabling it writes the height and would
    // replace the y given here.
    floor->set_position({4, 1, 5});
    // The floor is turned so that the last check means something: the copy takes the floor's
    // position but not its rotation.
    floor->set_rotation(engine::Quat{0, 0.7071f, 0, 0.7071f});
    floor->set_active(true);
    frames(1);
    engine::SceneObject* copy = nullptr;
    // The copy has the same name as its template, so the template is ruled out by its pointer.
    for (engine::SceneObject* r : engine_->roots())
        if (r != dust && r->name() == "Dust") copy = r;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->position(), (engine::Vec3{4, 1, 5}));
    EXPECT_EQ(copy->rotation(), engine::Quat{});
}

TEST_F(SceneUtilitiesTest, DriverHandsNeedBothGripsWhileTheGazeNeedsOnlyItsTarget) {
    engine::SceneObject* driver = make("Driver");
    auto* a = driver->add_component<engine::Animator>();
    auto* ik = driver->add_component<IkDriving>();
    engine::SceneObject* right = make("RightGrip");
    right->set_position({0.3f, 1, 0.5f});
    engine::SceneObject* look = make("Road");
    look->set_position({0, 1, 20});
    // Only the right grip is set at first, so the hands get no weight while the gaze already
    // works.
    ik->rightHandObj = right;
    ik->lookObj = look;
    ik->ikActive = true;
    frames(2);
    EXPECT_FLOAT_EQ(a->look_at_weight(), 1);
    EXPECT_FLOAT_EQ(a->look_at_position().z, 20);
    EXPECT_FLOAT_EQ(a->ik_goal(engine::AvatarIKGoal::RightHand).position_weight, 0);  // left grip missing
    engine::SceneObject* left = make("LeftGrip");
    left->set_position({-0.3f, 1, 0.5f});
    ik->leftHandObj = left;
    frames(1);
    // With both grips present each hand gets its weight and goes to its own side, as the opposite
    // signs of x show.
    EXPECT_FLOAT_EQ(a->ik_goal(engine::AvatarIKGoal::LeftHand).rotation_weight, 1);
    EXPECT_FLOAT_EQ(a->ik_goal(engine::AvatarIKGoal::RightHand).position.x, 0.3f);
    EXPECT_FLOAT_EQ(a->ik_goal(engine::AvatarIKGoal::LeftHand).position.x, -0.3f);
    // Switching it off brings the weights back to 0 even though the grips and the gaze target are
    // still set.
    ik->ikActive = false;
    frames(1);
    EXPECT_FLOAT_EQ(a->ik_goal(engine::AvatarIKGoal::LeftHand).position_weight, 0);
    EXPECT_FLOAT_EQ(a->look_at_weight(), 0);
}

}  // namespace
