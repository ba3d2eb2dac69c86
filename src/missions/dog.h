#pragma once
// A dog that an object tagged "Camel" runs into: particles and the hit sound, it stops on its
// path and is pushed sideways, the camel's two spinning parts and its sound stop, and the "Hit"
// animation plays.

#include <memory>

#include "platform/engine/Assets.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Component.h"

class dog : public engine::Component {
public:
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> CarSound;  // kept with the scene; no step plays it
    std::shared_ptr<engine::AudioClip> SheepSound;
    engine::Ref<engine::SceneObject> Partical;

    void on_trigger_enter(engine::SceneObject& other) override;
};
