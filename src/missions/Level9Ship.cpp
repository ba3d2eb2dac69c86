#include "missions/Level9Ship.h"

#include "platform/vehicle_kit/ControlScheme.h"
#include "progress/SceneRefs.h"

void Level9Ship::on_start() {
    vehicle_kit::ControlScheme::set(vehicle_kit::MobileControlScheme::SteeringWheel);
    set_active_required(VehicleCameraRig, false, *this, "VehicleCameraRig");
    engine::SceneObject* ship = required(Ship, *this, "Ship");
    engine::SceneObject* spawn = required(ShipSpawnPoint, *this, "ShipSpawnPoint");
    if (ship && spawn) SetPlayerPosition(*ship, *spawn);
}

void Level9Ship::SetPlayerPosition(engine::SceneObject& Player, const engine::SceneObject& Position) {
    Player.set_position(Position.position());
    Player.set_rotation(Position.rotation());
}
