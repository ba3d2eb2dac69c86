#pragma once
// A helicopter mission with checkpoints along the route: passing a "chkpoint" volume plays the
// checkpoint sound, hides the volume's first child and shows its second.

#include <memory>

#include "missions/HeliCopterControl.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Audio.h"

class HeliCopterControl1 : public HeliCopterControl {
public:
    engine::Ref<engine::AudioSource> audioSource;
    std::shared_ptr<engine::AudioClip> audioClip;

    void on_trigger_enter(engine::SceneObject& other) override;
};
