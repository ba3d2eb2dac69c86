/*
 * Runs the ship level for a frame or two and checks where the ship ends up, which control scheme
 * is active and what is logged when fields are left unset. The control scheme outlives a test, so
 * each test sets a known one first and puts touch buttons back at the end.
 */
#include "MissionsFixture.h"
#include "missions/Level9Ship.h"
#include "platform/vehicle_kit/ControlScheme.h"

namespace {

using vehicle_kit::ControlScheme;
using vehicle_kit::MobileControlScheme;

class ShipTest : public MissionsTest {};

TEST_F(ShipTest, ShipLevelStartsAtItsSpawnPointWithTheSteeringWheel) {
    // Starting from a scheme other than the wheel shows that the level made the switch. The saved
    // "control" value must stay 1, so the switch may not be written to the preferences.
    ControlScheme::set(MobileControlScheme::Tilt);
    engine::Prefs::set_int("control", 1);
    engine::SceneObject* rig = make("VehicleCameraRig");
    engine::SceneObject* ship = make("Ship");
    engine::SceneObject* dock = make("Dock");
    dock->set_local_position({5, 0, 5});
    dock->set_euler_angles({0, 90, 0});
    engine::SceneObject* spawn = make("ShipSpawnPoint", dock);
    // The dock's 90 degree turn takes local +z to world +x, so (0, 1, 10) becomes (10, 1, 0), and
    // adding the dock's (5, 0, 5) gives the expected (15, 1, 5).
    spawn->set_local_position({0, 1, 10});
    auto* level = make("Level9")->add_component<Level9Ship>();
    level->Ship = ship;
    level->VehicleCameraRig = rig;
    level->ShipSpawnPoint = spawn;
    run(1);
    EXPECT_EQ(ControlScheme::current(), MobileControlScheme::SteeringWheel);
    EXPECT_EQ(engine::Prefs::get_int("control", 0), 1);
    EXPECT_FALSE(rig->active_self());
    const engine::Vec3 p = ship->position();
    EXPECT_NEAR(p.x, 15, 1e-4f);
    EXPECT_NEAR(p.y, 1, 1e-4f);
    EXPECT_NEAR(p.z, 5, 1e-4f);
    EXPECT_NEAR(ship->euler_angles().y, 90, 1e-3f);
    ControlScheme::set(MobileControlScheme::TouchButtons);
}

TEST_F(ShipTest, ShipLevelWithoutItsShipReportsTheFieldAndStillSwitchesControls) {
    ControlScheme::set(MobileControlScheme::TouchButtons);
    make("Level9")->add_component<Level9Ship>();
    // Two frames, so that a report repeated on each frame would be counted twice.
    run(2);
    EXPECT_EQ(log_count("Level9Ship.Ship is not set (\"Level9\")"), 1u);
    EXPECT_EQ(log_count("Level9Ship.ShipSpawnPoint is not set"), 1u);
    EXPECT_EQ(ControlScheme::current(), MobileControlScheme::SteeringWheel);
    ControlScheme::set(MobileControlScheme::TouchButtons);
}

}  // namespace
