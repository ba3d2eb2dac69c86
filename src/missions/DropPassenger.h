#pragma once
// A passenger walking off at a drop-off: faces its waypoints in order, each destroyed when the
// passenger touches the volume of its tag, and sits down at the fifth, the seat.

#include "platform/engine/Component.h"

class DropPassenger : public engine::Component {
public:
    engine::Ref<engine::SceneObject> target1, target2, target3, target4, target5;

    void on_update() override;
    void on_trigger_enter(engine::SceneObject& other) override;
};
