#pragma once
// Content of the gameplay scene that belongs to one play mode, switched by the scene itself: before
// its first frame, when the stored "Mode" is `mode`, it hides `hide` and then shows `show`. Its own
// object stays as authored; in every other mode it does nothing. Mode 4's walk on foot uses it to
// put the other modes' roots and the driving controls away and bring its own walk and the on-foot
// controls in.

#include <vector>

#include "platform/engine/Component.h"

class ModeContent : public engine::Component {
public:
    int mode = 0;
    std::vector<engine::Ref<engine::SceneObject>> show, hide;

    void on_start() override;
};
