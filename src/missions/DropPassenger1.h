#pragma once
// A passenger walking waypoints "Target1" to "Target4" in order and sitting down at the fifth.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class DropPassenger1 : public engine::Component {
public:
    engine::Ref<engine::SceneObject> Target1, Target2, Target3, Target4, Target5;
    engine::Vec3 Position;  // kept with the scene; no step reads it
    engine::Vec3 Rotation;  // kept with the scene; no step reads it

    void on_update() override;
    void on_trigger_enter(engine::SceneObject& other) override;
};
