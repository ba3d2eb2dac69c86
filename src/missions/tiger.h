#pragma once
// A tiger that reaches its attack volume ("Attack"): it stops on its path and attacks; the deer
// falls and its blood shows.

#include "platform/engine/Component.h"

class tiger : public engine::Component {
public:
    engine::Ref<engine::SceneObject> Deer;  // with an Animator
    engine::Ref<engine::SceneObject> DeerBlood;

    void on_trigger_enter(engine::SceneObject& other) override;
};
