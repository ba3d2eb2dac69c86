#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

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
    hill->add_component<physics::BoxCollider>()->size = {20, 8, 4};
    SceneObject* truck = make_truck(engine_);
    SceneObject* cam = engine_.create_object("Camera");
    auto* follow = cam->add_component<FollowCamera>();
    run(engine_, 0.5);
    EXPECT_EQ(follow->followed(), truck);
    EXPECT_LT(cam->position().z, truck->position().z);  // behind
    EXPECT_GT(cam->position().z, -7.f);                 // in front of the hill, not inside it
    EXPECT_TRUE(physics::overlap_sphere(cam->position(), follow->radius * 0.9f).empty());
    EXPECT_GT(engine::dot(cam->forward(), truck->position() - cam->position()), 0);  // looking at it

    hill->set_active(false);
    drive(1);
    run(engine_, 4);
    // Its resting place comes from the truck's size: 4.5 m long, 1.2 m to the roof.
    EXPECT_NEAR(follow->resting_distance(), 1.6f * 4.5f + 2, 1e-3f);
    EXPECT_NEAR(follow->resting_height(), follow->height, 1e-3f);
    const Vec3 behind = truck->position() - truck->forward() * follow->resting_distance();
    EXPECT_LT(engine::distance(cam->position(), behind + Vec3{0, follow->resting_height(), 0}), 4.0f);
    EXPECT_GE(cam->position().y, follow->ground_clearance);
    // Paused, it holds.
    const Vec3 held = cam->position();
    engine_.set_time_scale(0);
    run(engine_, 0.5);
    EXPECT_EQ(cam->position(), held);
}

// How far the chase camera is off its truck in a turn at `kmh`, steering `steer`: the largest
// angles, in degrees, from the moment the wheel turns (the entry) and once the turn is steady.
struct TurnOffsets {
    float entry = 0;   // between the camera's view and the truck's heading, in the first 2 s
    float steady = 0;  // the same over the 4 s after
    float screen = 0;  // between the camera's view and the line to the truck (off the centre line)
};

float yaw_of(const Vec3& v) {
    return std::atan2(v.x, v.z);
}

float degrees_between(float a, float b) {
    float d = std::fmod(b - a, 2 * float(M_PI));
    if (d > float(M_PI)) d -= 2 * float(M_PI);
    if (d < -float(M_PI)) d += 2 * float(M_PI);
    return std::abs(d) * 180 / float(M_PI);
}

TurnOffsets drive_turn(Engine& e, SceneObject* truck, SceneObject* cam, float kmh, float steer) {
    auto* ctl = truck->get_component<DrivingController>();
    TurnOffsets worst;
    // Up to speed on the straight, then into the turn holding the speed.
    for (int frame = 0; frame < 60 * 12; ++frame) {
        const float v = ctl->speed();
        const bool turning = frame >= 60 * 6;
        const float throttle = v < kmh ? std::min(1.f, (kmh - v) * 0.2f + 0.3f) : 0.f;
        drive(throttle, turning ? steer : 0, v > kmh + 3 ? 0.3f : 0.f);
        e.tick(1.0 / 60);
        if (!turning) continue;
        const float view = yaw_of(cam->forward());
        float& heading = frame < 60 * 8 ? worst.entry : worst.steady;
        heading = std::max(heading, degrees_between(view, yaw_of(truck->forward())));
        worst.screen =
            std::max(worst.screen, degrees_between(view, yaw_of(truck->position() - cam->position())));
    }
    return worst;
}

TEST_F(KitTest, FollowCameraTurnsWithTheTruckInSteadyTurns) {
    make_ground(engine_);
    struct Case {
        float kmh, steer;
    };
    for (const Case c : {Case{20, 0.6f}, Case{35, 0.4f}, Case{50, 0.25f}}) {
        SCOPED_TRACE(testing::Message() << c.kmh << " km/h, steer " << c.steer);
        SceneObject* truck = make_truck(engine_);
        SceneObject* cam = engine_.create_object("Camera");
        cam->add_component<FollowCamera>();
        const TurnOffsets o = drive_turn(engine_, truck, cam, c.kmh, c.steer);
        std::printf(
            "turn at %.0f km/h, steer %.2f: view off the heading %.1f deg entering, %.1f deg steady; "
            "off the truck %.1f deg\n",
            c.kmh, c.steer, o.entry, o.steady, o.screen);
        EXPECT_LT(o.entry, 5.f);
        EXPECT_LT(o.steady, 2.f);
        EXPECT_LT(o.screen, 3.f);
        engine_.destroy(truck);
        engine_.destroy(cam);
        drive(0);
        run(engine_, 0.1);
    }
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

TEST_F(KitTest, FollowCameraTakesTheWalkerOnlyWhenAskedAndTheVehicleFirst) {
    make_ground(engine_);
    SceneObject* walker = engine_.create_object("Walker");
    walker->set_position({5, 0, 0});
    walker->add_component<physics::CapsuleCollider>()->center = {0, 1, 0};
    walker->add_component<CharacterController>();
    SceneObject* cam = engine_.create_object("Camera");
    auto* follow = cam->add_component<FollowCamera>();
    run(engine_, 0.2);
    EXPECT_EQ(follow->followed(), nullptr);  // nobody drives: it holds
    follow->follow_on_foot = true;
    run(engine_, 2);
    EXPECT_EQ(follow->followed(), walker);
    EXPECT_GT(engine::dot(cam->forward(), walker->position() - cam->position()), 0);  // looking at it
    SceneObject* truck = make_truck(engine_);
    run(engine_, 0.2);
    EXPECT_EQ(follow->followed(), truck);
}

}  // namespace
