#pragma once
// An animal that reacts when an object tagged "Camel" runs into it: particles, the hit sound
// and the "Hit" animation, every time.

#include <memory>

#include "platform/engine/Assets.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Component.h"

class Sheep : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> SheepSound;
    engine::Ref<engine::SceneObject> Partical;

    void on_trigger_enter(engine::SceneObject& other) override;
};
