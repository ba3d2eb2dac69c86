#pragma once
// Keeps its object at a fixed world offset from the driven truck. 2.5 s after start it takes the
// truck; in career and story mode it also takes the truck's control away until the player gets
// into it.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class targetCamera : public engine::Component {
public:
    static inline engine::Ref<targetCamera> instance;  // not used by any step
    engine::Ref<engine::SceneObject> player;           // set 2.5 s after start
    engine::Vec3 offset;

    void on_start() override;
    void on_late_update() override;
    void GetPlayer();
};
