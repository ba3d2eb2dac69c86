#pragma once
// The driver figure's hands on the steering wheel and its gaze, placed in each animation pass.

#include "platform/engine/Animator.h"
#include "platform/engine/Component.h"

class IkDriving : public engine::Component {
public:
    engine::Ref<engine::Animator> animator;                      // the figure's; taken before the first frame
    bool ikActive = false;                                       // hands and gaze are placed
    engine::Ref<engine::SceneObject> rightHandObj, leftHandObj;  // grips; none leaves the hands alone
    engine::Ref<engine::SceneObject> lookObj;                    // where the driver looks

    void on_start() override;
    void on_ik_pass(int layer) override;
};
