#pragma once
// On the player's walking character: at the truck's door ("TruckEnter") the enter-truck button
// appears (in career mode only once the phone conversation has ended); stepping away hides it
// again once the truck may be entered.

#include "platform/engine/Component.h"

class thirdPersonDetection : public engine::Component {
public:
    bool notDone = false;  // kept with the scene; no step reads it

    void on_trigger_enter(engine::SceneObject& other) override;
    void on_trigger_exit(engine::SceneObject& other) override;
};
