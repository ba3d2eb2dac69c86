#pragma once
// The two-truck hand-over: the second truck waits without player control until SetPlayer moves
// the control from the first truck to it and points the route line at the second truck's target.

#include "platform/engine/Component.h"

class cars : public engine::Component {
public:
    static inline engine::Ref<cars> instance;
    engine::Ref<engine::SceneObject> Truck1;  // the truck in play, found before the first frame
    engine::Ref<engine::SceneObject> Truck2;  // the truck that takes over
    engine::Ref<engine::SceneObject> point2;  // the second truck's target
    engine::Ref<engine::SceneObject> point1;  // the first truck's target

    void on_start() override;
    void on_destroy() override;
    void SetPlayer();
};
