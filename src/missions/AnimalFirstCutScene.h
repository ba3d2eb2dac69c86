#pragma once
// Talking panels of a cut scene: 2 s after the object is enabled the canvas opens and the panels
// show one at a time, 5 s each, in array order; after the last one the canvas closes and the
// fade is shown. Enabling the object again starts over.

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"

class AnimalFirstCutScene : public engine::Component {
public:
    engine::Ref<engine::SceneObject> canvas;
    std::vector<engine::Ref<engine::SceneObject>> talkingConversation;  // at least one
    int num = 0;                                                        // the panel on show
    engine::Ref<engine::SceneObject> fading;

    void on_enable() override;
    // Restarts the panels from the first one.
    void calling();
    // Hides every panel.
    void allFalse();

private:
    engine::Sequence start();
    engine::Sequence delay();
    void show_panel(int index);
    void finish();
    std::uint64_t delay_ = 0;
};
