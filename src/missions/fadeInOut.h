#pragma once
// A screen fade: when enabled the fade-in shows, 1.5 s later the fade-out shows and 0.3 s after
// that the fade-in hides. The fade-out is left shown. Switching the fade off gives the vehicle
// in play its normal drag back.

#include "platform/engine/Component.h"

class fadeInOut : public engine::Component {
public:
    engine::Ref<engine::SceneObject> fadeIn;   // the screen darkens
    engine::Ref<engine::SceneObject> fadeOut;  // the screen clears

    void on_enable() override;
    void on_disable() override;

private:
    engine::Sequence delay();
};
