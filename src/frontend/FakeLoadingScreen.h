#pragma once
// A timed overlay that reveals `Screen` instead of loading a scene: the bar fills in 5 s of game
// time with the medium banner shown, the banner goes at 0.85 and `Screen` shows at 1, each once
// in the component's life.

#include "platform/engine/Component.h"
#include "platform/engine/UI.h"

class FakeLoadingScreen : public engine::Component {
public:
    engine::Ref<engine::Image> filBar;        // the bar
    engine::Ref<engine::SceneObject> Screen;  // shown when the bar is full
    bool oneTime = false;                     // Screen has been shown
    bool medium = false;                      // the medium banner has been hidden

    void on_enable() override;
    void on_update() override;
};
