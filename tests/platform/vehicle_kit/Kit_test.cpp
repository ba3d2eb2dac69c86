/*
 * Tests the rest of the vehicle kit: merging of input sources, the follow camera, the boat, the
 * helicopter and the walking character. Each test builds its objects in code, sets the driver
 * input and ticks the engine, then checks positions or merged values. The input hub, the control
 * scheme and the water height are global, so TearDown puts them back for the next test.
 */
#include <gtest/gtest.h>

#include "VehicleFixture.h"
#include "platform/vehicle_kit/ControlScheme.h"
#include "platform/vehicle_kit/Craft.h"
#include "platform/vehicle_kit/FollowCamera.h"
#include "platform/vehicle_kit/OnScreenControls.h"

using namespace engine;
using namespace vehicletest;
using namespace vehicle_kit;

namespace {

class KitTest : public ::testing::Test {
protected:
    void SetUp() override { driver_input().clear(); }
    void TearDown() override {
        driver_input().clear();
        // A test may stop early on a failed assertion, so these globals are restored here and not
        // at the end of the tests that change them.
        InputHub::instance().set_headless(true);
        ControlScheme::set(MobileControlScheme::TouchButtons);
        set_water_height(nullptr);
    }
    Engine engine_;
};

TEST_F(KitTest, InputMergesSourcesAndHeadlessTakesOnlyTheDriver) {
    SceneObject* canvas = engine_.create_object("Controls");
    SceneObject* buttons = engine_.create_object("Buttons", canvas);
    SceneObject* tilt = engine_.create_object("Tilt", canvas);
    SceneObject* wheel = engine_.create_object("Wheel", canvas);
    auto* osc = canvas->add_component<OnScreenControls>();
    osc->touch_buttons = Ref<SceneObject>(buttons);
    osc->tilt = Ref<SceneObject>(tilt);
    osc->steering_wheel = Ref<SceneObject>(wheel);
    // The panels follow the control scheme only once the engine has ticked.
    engine_.tick(1.0 / 60);
    EXPECT_TRUE(buttons->active_self());
    EXPECT_FALSE(tilt->active_self());

    osc->press_gas(true);
    osc->press_left(true);
    drive(0.3f, 0.5f);
    // Merged values change on update, so each change of a source is followed by one before it is
    // read.
    InputHub::instance().update();
    EXPECT_EQ(InputHub::instance().vehicle().throttle, 0.3f);  // headless: the driver only
    EXPECT_EQ(InputHub::instance().vehicle().steer, 0.5f);

    InputHub::instance().set_headless(false);
    InputHub::instance().update();
    EXPECT_EQ(InputHub::instance().vehicle().throttle, 1.0f);  // the larger of both
    EXPECT_EQ(InputHub::instance().vehicle().steer, -1.0f);    // left held beats 0.5 right

    // The scheme picks the panel and the steering source; switching lets go of held buttons.
    ControlScheme::set(MobileControlScheme::SteeringWheel);
    engine_.tick(1.0 / 60);
    EXPECT_TRUE(wheel->active_self());
    EXPECT_FALSE(buttons->active_self());
    // With the driver cleared, the steering read below can only come from the on-screen wheel.
    driver_input().clear();
    osc->set_wheel_angle(135);
    InputHub::instance().update();
    EXPECT_EQ(InputHub::instance().vehicle().steer, 0.5f);
    // The gas button was never released by hand, so a throttle of zero shows that the change of
    // scheme let it go.
    EXPECT_EQ(InputHub::instance().vehicle().throttle, 0.0f);

    osc->set_enabled(false);
    InputHub::instance().update();
    // Disabling the controls must take the turned wheel out of the merge as well, leaving a
    // default input.
    EXPECT_EQ(InputHub::instance().vehicle(), VehicleInput{});
}

TEST_F(KitTest, FollowCameraChasesTheVehicleInPlayAndStaysAboveGround) {
    make_ground(engine_);
    // A hill behind the start: the resting place of the camera would be inside it.
    SceneObject* hill = engine_.create_object("Hill");
    hill->set_position({0, 0, -9});
    // The box is 8 high around y 0, so its top is at y 4, and it spans z -11 to -7.
    hill->add_component<physics::BoxCollider>()->size = {20, 8, 4};
    SceneObject* truck = make_truck(engine_);
    SceneObject* cam = engine_.create_object("Camera");
    auto* follow = cam->add_component<FollowCamera>();
    run(engine_, 0.5);
    EXPECT_EQ(follow->followed(), truck);
    EXPECT_LT(cam->position().z, truck->position().z);                   // behind
    EXPECT_GE(cam->position().y, 4 + follow->ground_clearance - 0.01f);  // on top of the hill, not inside
    EXPECT_GT(engine::dot(cam->forward(), truck->position() - cam->position()), 0);  // looking at it

    hill->set_active(false);
    drive(1);
    run(engine_, 4);
    // The resting place is behind the truck by the camera's distance and above it by its height.
    // The camera may trail that point by up to 4 m while the truck speeds up.
    const Vec3 behind = truck->position() - truck->forward() * follow->distance;
    EXPECT_LT(engine::distance(cam->position(), behind + Vec3{0, follow->height, 0}), 4.0f);
    EXPECT_GE(cam->position().y, follow->ground_clearance);
    // Paused, it holds.
    const Vec3 held = cam->position();
    // The engine still ticks at a time scale of zero, so the exact comparison below shows that the
    // camera does not creep.
    engine_.set_time_scale(0);
    run(engine_, 0.5);
    EXPECT_EQ(cam->position(), held);
}

// Makes a body with a box collider but no controller, so the caller adds the one under test.
SceneObject* craft(Engine& e, const char* name, Vec3 at, float mass) {
    SceneObject* o = e.create_object(name);
    o->set_position(at);
    o->add_component<physics::PhysicsBody>()->mass = mass;
    o->add_component<physics::BoxCollider>()->size = {2, 1, 4};
    return o;
}

TEST_F(KitTest, BoatFloatsOnTheWaterAndThrustsAhead) {
    SceneObject* boat = craft(engine_, "Boat", {0, 2, 0}, 800);
    auto* ctl = boat->add_component<BoatController>();
    run(engine_, 5);
    // No height function is set yet, so the water lies at y 0.
    EXPECT_NEAR(boat->position().y, 0, 0.5f);  // floating on flat water
    EXPECT_NEAR(boat->up().y, 1, 0.05f);
    drive(1);
    run(engine_, 5);
    EXPECT_GT(boat->position().z, 10);
    EXPECT_GT(ctl->speed(), 10);
    // A sea that rises lifts it.
    set_water_height([](float, float, double) { return 3.0f; });
    // The new level of 3 holds at each place and time, so it does not matter how far the boat has
    // travelled.
    drive(0);
    run(engine_, 5);
    EXPECT_NEAR(boat->position().y, 3, 0.6f);
}

TEST_F(KitTest, HelicopterHoversClimbsAndFliesForward) {
    SceneObject* heli = craft(engine_, "Heli", {0, 20, 0}, 1000);
    heli->add_component<HelicopterController>();
    run(engine_, 3);
    EXPECT_NEAR(heli->position().y, 20, 1.5f);  // hover assist holds the height
    // drive has no lift argument, so the input is filled in by hand.
    VehicleInput up;
    up.lift = 1;
    driver_input().set_vehicle(up);
    run(engine_, 2);
    EXPECT_GT(heli->position().y, 25);
    // This replaces the whole input, so the lift ends here and the height limit below checks that
    // forward flight does not cost too much height.
    drive(1);
    run(engine_, 4);
    EXPECT_GT(heli->position().z, 5);
    EXPECT_GT(heli->position().y, 15);
}

TEST_F(KitTest, CharacterWalksAndTurnsOnTheGround) {
    make_ground(engine_);
    SceneObject* walker = engine_.create_object("Walker");
    auto* body = walker->add_component<physics::PhysicsBody>();
    body->mass = 70;
    // Locking x and z keeps the capsule upright, while y stays free for turning.
    body->freeze_rotation_x = body->freeze_rotation_z = true;
    auto* cap = walker->add_component<physics::CapsuleCollider>();
    cap->center = {0, 1, 0};
    auto* ctl = walker->add_component<CharacterController>();
    run(engine_, 1);
    EXPECT_TRUE(ctl->grounded());
    driver_input().set_walk({1, 0});
    run(engine_, 2);
    // Two seconds of walking cover 6 m, so the pace is about 3 m a second.
    EXPECT_NEAR(walker->position().z, 6, 0.5f);
    driver_input().set_walk({0, 1});
    run(engine_, 0.75);  // 90 degrees at 120 a second
    driver_input().set_walk({1, 0});
    run(engine_, 1);
    // After the quarter turn, forward is +x, and one second at that pace gives 3 m.
    EXPECT_NEAR(walker->position().x, 3, 0.6f);
    EXPECT_NEAR(walker->up().y, 1, 1e-3f);
}

}  // namespace
