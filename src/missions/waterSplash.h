#pragma once
// On a water volume: the vehicle in play ("Player") or an object that must stay dry ("drop")
// falling in fails the level, the vehicle with a splash where it went in.

#include "platform/engine/Component.h"

class waterSplash : public engine::Component {
public:
    void on_trigger_enter(engine::SceneObject& other) override;
};
