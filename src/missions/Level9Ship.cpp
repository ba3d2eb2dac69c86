/*
 * Sets a ship level up once, at start, with no work per frame.
 */
#include "missions/Level9Ship.h"

#include "platform/vehicle_kit/ControlScheme.h"

void Level9Ship::on_start() {
    vehicle_kit::ControlScheme::set(vehicle_kit::MobileControlScheme::SteeringWheel);
    set_active_required(&Level9Ship::VehicleCameraRig, false);
    engine::SceneObject* ship = required(&Level9Ship::Ship);
    engine::SceneObject* spawn = required(&Level9Ship::ShipSpawnPoint);
    // Both references are needed; with either one missing the ship stays where the scene placed
    // it.
    if (ship && spawn) SetPlayerPosition(*ship, *spawn);
}

void Level9Ship::SetPlayerPosition(engine::SceneObject& Player, const engine::SceneObject& Position) {
    Player.set_position(Position.position());
    Player.set_rotation(Position.rotation());
}
