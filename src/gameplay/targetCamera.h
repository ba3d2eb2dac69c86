#pragma once
// Keeps its object at a fixed world offset from the driven truck. 2.5 s after start it takes the
// truck; in career and story mode it also takes the truck's control away until the player gets
// into it. With followDriven it keeps to the vehicle being driven (the mini map's camera).

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

class targetCamera : public engine::Component {
public:
    static inline engine::Ref<targetCamera> instance;  // not used by any step
    engine::Ref<engine::SceneObject> player;           // set 2.5 s after start
    engine::Vec3 offset;
    // Off by default. When set, it follows whatever is being driven now (a vehicle whose driving
    // controller is on: the ship on a sea leg), and the truck only while nothing is.
    bool followDriven = false;

    void on_start() override;
    void on_late_update() override;
    void GetPlayer();
};
