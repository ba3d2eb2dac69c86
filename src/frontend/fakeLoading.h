#pragma once
// A timed loading overlay: shown by a screen, it fills its bar in 5 s of game time, swaps the
// medium banner for the first small banner at 0.85 and then loads `sceneName`. Both steps
// happen once in the component's life, even if the overlay is shown again.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

class fakeLoading : public engine::Component {
public:
    engine::Ref<engine::Image> filBar;  // the bar; its fill amount is the progress
    std::string sceneName;              // the scene to load when the bar is full
    bool oneTime = false;               // the scene load has been requested
    bool medium = false;                // the banner swap has been done

    void on_enable() override;
    void on_update() override;
};
