#pragma once
// The truck's side of a transport mission, on the player's truck. Tagged triggers:
//   "point"        meeting point: the truck coasts to a stop, the owner walks up, then the fade
//                  (1 s) and the popup (2.5 s), and the level script's step is done
//   "farmTrigger"  the farm popup; its OK button starts the loading
//   "Destination"  the fade, and 1 s later the unloading set piece in place of the driving controls
//   "WaterTruck"   the truck fell into water: splash, the camera stops following, the level fails
// The first three run once each (guarded by their flags).

#include "platform/engine/Component.h"

class truckDetection : public engine::Component {
public:
    bool oneTime = false;   // meeting point done
    bool oneTime2 = false;  // destination done
    bool omeTime3 = false;  // farm done

    void on_trigger_enter(engine::SceneObject& other) override;
    // The farm popup's OK: the popup closes and the level script fades to the loading.
    void StartGoatLoadMission();

private:
    engine::Sequence stopWalking();
    engine::Sequence delay();
    engine::Sequence unloadingStart();
    void meeting_point();
    void destination();
    void farm();
    void water(engine::SceneObject& water);
};
