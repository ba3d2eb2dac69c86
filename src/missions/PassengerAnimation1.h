#pragma once
// A passenger walking waypoints "target1" to "target4" in order; it keeps its heading at the end.

#include "platform/engine/Component.h"

class PassengerAnimation1 : public engine::Component {
public:
    engine::Ref<engine::SceneObject> target1, target2, target3, target4;

    void on_update() override;
    void on_trigger_enter(engine::SceneObject& other) override;
};
