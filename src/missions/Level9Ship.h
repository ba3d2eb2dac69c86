#pragma once
// Start of a ship level: the on-screen controls become the steering wheel for this run (the
// stored control setting stays), the truck's follow camera rig goes off and the ship is put at
// its spawn point.

#include "platform/engine/Component.h"

class Level9Ship : public engine::Component {
public:
    engine::Ref<engine::SceneObject> Ship;
    engine::Ref<engine::SceneObject> VehicleCameraRig;
    engine::Ref<engine::SceneObject> ShipSpawnPoint;

    void on_start() override;
    // Copies the pose's world position and rotation to the object.
    static void SetPlayerPosition(engine::SceneObject& Player, const engine::SceneObject& Position);
};
