/*
 * Drives a simulated truck through the engine's own ticks and checks the vehicle rig by its speed,
 * position, gear and wheel count. Each test gets its own engine, with a flat ground and a truck
 * that has settled for one second. Input goes through the shared driver input, which keeps its
 * last value until replaced or cleared, so one drive() call holds for the run() calls after it.
 * The last test adds sound sources and a horn under the truck and checks that they follow the revs
 * and the key.
 */
#include <gtest/gtest.h>

#include "VehicleFixture.h"
#include "platform/engine/Audio.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle_kit/VehicleSounds.h"

using namespace engine;
using namespace vehicletest;
using vehicle_kit::DrivingController;

namespace {

class DrivingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The driver input outlives the fixture, so a throttle left by another test would move the
        // truck while it settles.
        vehicle_kit::driver_input().clear();
        make_ground(engine_);
        truck_ = make_truck(engine_);
        controller_ = truck_->get_component<DrivingController>();
        run(engine_, 1);  // settle on the springs
    }
    void TearDown() override { vehicle_kit::driver_input().clear(); }
    Engine engine_;
    // The engine creates these objects, so the two pointers only borrow them; after
    // engine_.destroy(truck_) neither may be used.
    SceneObject* truck_ = nullptr;
    DrivingController* controller_ = nullptr;
};

TEST_F(DrivingTest, SettlesOnItsWheels) {
    EXPECT_EQ(DrivingController::in_play(), controller_);
    EXPECT_EQ(controller_->wheel_count(), 4u);
    EXPECT_NEAR(controller_->speed(), 0, 0.5f);
    EXPECT_GT(truck_->position().y, 0.2f);
    EXPECT_LT(truck_->position().y, 0.7f);
    EXPECT_NEAR(truck_->up().y, 1.0f, 0.01f);
}

TEST_F(DrivingTest, ThrottleReachesAPlausibleSpeedAndTheBrakeStopsIt) {
    drive(1);
    run(engine_, 5);
    const float speed = controller_->speed();
    EXPECT_GT(speed, 30);  // km/h
    EXPECT_LE(speed, controller_->top_speed + 1);
    EXPECT_GT(controller_->gear(), 1);
    EXPECT_GT(controller_->engine_rpm(), controller_->idle_rpm);
    EXPECT_GT(truck_->position().z, 20);
    EXPECT_NEAR(truck_->position().x, 0, 0.5f);  // straight on

    drive(0, 0, 1);
    int frames = 0;
    // The cap of 600 frames (10 s) ends the loop even if the truck never stops; the check below
    // then fails, as it wants fewer than 360 frames (6 s).
    while (controller_->speed() > 0.5f && frames < 600) {
        engine_.tick(1.0 / 60);
        ++frames;
    }
    EXPECT_LT(frames, 6 * 60);  // a few seconds of braking
    // Letting go of the brake matters: held on a stopped truck it becomes reverse, and the speed
    // would not stay near zero.
    drive(0);
    run(engine_, 1);
    EXPECT_NEAR(controller_->speed(), 0, 1);
}

TEST_F(DrivingTest, SteersRightAndReversesOnTheBrakeOnceStopped) {
    drive(1, 1);
    run(engine_, 3);
    EXPECT_GT(truck_->position().x, 2);  // turned to the right (+x)
    EXPECT_GT(controller_->steer_angle(), 0);
    // At speed the wheels turn less than at rest.
    EXPECT_LT(controller_->steer_angle(), controller_->max_steer_angle);

    // The brake stays down for all 8 s, first stopping the truck and then driving it backwards,
    // which shows as a negative speed.
    drive(0, 0, 1);
    run(engine_, 8);
    EXPECT_LT(controller_->speed(), -2);
    EXPECT_EQ(controller_->gear(), -1);
    EXPECT_GE(controller_->speed(), -controller_->reverse_speed - 1);
}

TEST_F(DrivingTest, ADisabledControllerHoldsTheBrakesAndIgnoresInput) {
    controller_->set_enabled(false);
    EXPECT_EQ(DrivingController::in_play(), nullptr);
    drive(1);
    run(engine_, 3);
    EXPECT_NEAR(controller_->speed(), 0, 0.5f);
    EXPECT_NEAR(truck_->position().z, 0, 0.2f);
    controller_->set_enabled(true);
    run(engine_, 2);
    EXPECT_GT(controller_->speed(), 5);
}

TEST_F(DrivingTest, DrivingThroughATriggerRaisesOneEnterAndOneExitOnBothSides) {
    SceneObject* gate = engine_.create_object("Gate");
    // The box spans y 1 to 4 and z 39 to 41. The truck's roof is 1.2 above its origin, so the
    // truck passes through the lower part.
    gate->set_position({0, 2.5f, 40});
    auto* box = gate->add_component<physics::BoxCollider>();
    box->is_trigger = true;
    box->size = {6, 3, 2};
    auto* gate_log = gate->add_component<ContactLog>();
    auto* truck_log = truck_->add_component<ContactLog>();
    drive(1);
    run(engine_, 9);
    // The truck's box reaches 2.25 behind its origin, so it has left the gate once z is past
    // 43.25; 45 leaves a margin before the exit is checked.
    ASSERT_GT(truck_->position().z, 45);
    EXPECT_EQ(gate_log->seen, (std::vector<std::string>{"enter:Truck", "exit:Truck"}));
    EXPECT_EQ(truck_log->seen, (std::vector<std::string>{"enter:Gate", "exit:Gate"}));
}

TEST_F(DrivingTest, ALostBodyOrDestroyedTruckStopsTheRigWithoutACrash) {
    truck_->get_component<physics::PhysicsBody>()->set_enabled(false);
    drive(1);
    run(engine_, 0.5);
    EXPECT_EQ(controller_->wheel_count(), 0u);
    truck_->get_component<physics::PhysicsBody>()->set_enabled(true);
    run(engine_, 1);
    EXPECT_EQ(controller_->wheel_count(), 4u);
    engine_.destroy(truck_);
    run(engine_, 0.5);
    EXPECT_EQ(DrivingController::in_play(), nullptr);
}

}  // namespace

namespace {

TEST_F(DrivingTest, AllAudioSourcesFollowTheRevsAndTheHorn) {
    SceneObject* group = engine_.create_object(vehicle_kit::VehicleSounds::kObjectName, truck_);
    auto clip = std::make_shared<AudioClip>();
    clip->length = 2;
    auto* engine_sound = group->add_component<AudioSource>();
    engine_sound->clip = clip;
    engine_sound->loop = true;
    SceneObject* horn_obj = engine_.create_object("Horn", group);
    auto* horn = horn_obj->add_component<AudioSource>();
    horn->clip = clip;
    horn->loop = true;
    auto* sounds = group->add_component<vehicle_kit::VehicleSounds>();
    sounds->engine_sound = Ref<AudioSource>(engine_sound);
    sounds->horn = Ref<AudioSource>(horn);
    run(engine_, 0.2);
    const float idle = engine_sound->pitch;
    drive(1);
    run(engine_, 2);
    EXPECT_GT(engine_sound->pitch, idle);
    EXPECT_LE(engine_sound->pitch, sounds->max_pitch);

    int downs = 0, ups = 0;
    sounds->on_horn_down.add_listener([&] { ++downs; });
    sounds->on_horn_up.add_listener([&] { ++ups; });
    vehicle_kit::VehicleInput in;
    in.horn = true;
    vehicle_kit::driver_input().set_vehicle(in);
    run(engine_, 0.1);
    EXPECT_TRUE(horn->is_playing());
    vehicle_kit::driver_input().clear();
    run(engine_, 0.1);
    EXPECT_FALSE(horn->is_playing());
    // The horn was held over several frames, so a count of 1 shows that the event fires on the
    // change and not on every frame.
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    // A horn sounded by something else (the on-screen button) is not cut off by the key being up.
    horn->play();
    run(engine_, 0.1);
    EXPECT_TRUE(horn->is_playing());
    EXPECT_EQ(ups, 1);

    sounds->mute_all(true);
    EXPECT_TRUE(engine_sound->mute);
    EXPECT_TRUE(horn->mute);
}

}  // namespace
