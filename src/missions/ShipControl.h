#pragma once
// On the ship: the cargo of the ship level, the sky of the weather volumes, the checkpoints,
// and the arrival: the ship glides to a stop while the volume's camera shows it, and 6 s later
// the level is complete ("Final") or the player is back in the free-mode truck ("ShipfreeMode").
// One arrival at a time: a second contact while one runs, or after the level has ended, does
// nothing. Where the level has a ShipRoute, only its next checkpoint lights up.

#include <memory>

#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"

class ShipControl : public engine::Component {
public:
    engine::Ref<engine::SceneObject> VehicleCameraRig;
    engine::Ref<engine::SceneObject> ShipCameraRig;  // first child: the rain effect
    engine::Ref<engine::SceneObject> DrivingControlsCanvas;
    engine::Ref<engine::SceneObject> TruckWithElephent;    // cargo of ship level 2
    engine::Ref<engine::SceneObject> TruckWithCowAndGoat;  // cargo of ship level 5
    engine::Ref<engine::SceneObject> OtherAnimal;          // cargo of ship level 8
    std::shared_ptr<engine::Material> Day1;
    std::shared_ptr<engine::Material> Rain;
    bool oneTime = false;  // an arrival is under way (or the level has ended)

    void on_start() override;
    void on_trigger_enter(engine::SceneObject& other) override;

private:
    // A checkpoint contact moves the sea course on when it is the next one (see ShipRoute).
    static void advance_course(const engine::SceneObject& checkpoint);
    static bool level_ended();
    void arrive(engine::SceneObject& volume);
    void back_to_driving(const engine::Ref<engine::SceneObject>& volume);
    engine::Sequence DelayLevelCopmlete(engine::Ref<engine::SceneObject> volume);
    engine::Sequence DelayLevelFree(engine::Ref<engine::SceneObject> volume);
};
