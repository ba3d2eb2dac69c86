#pragma once
// An animal's call, repeated every 10 s of game time from its first frame (0, 10, 20 ... s).
// Disabling the component ends the calls for good.

#include "platform/engine/Audio.h"
#include "platform/engine/Component.h"

class animalSound : public engine::Component {
public:
    engine::Ref<engine::AudioSource> animalVoice;

    void on_start() override;
    void on_disable() override;

private:
    engine::Sequence delay();
    void call();
};
