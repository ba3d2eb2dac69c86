#pragma once
// The sounds of a vehicle, on its child object named "All Audio Sources": the engine sound's
// pitch follows the revs of the DrivingController above it, the horn plays while the player
// holds it, and the whole group mutes together. The horn input (a key, a pad button) acts on its
// edges only, so a horn sounded by an on-screen button is not cut off by a key that is up.

#include "platform/engine/Audio.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace engine {
class Registry;
}

namespace vehicle_kit {

class VehicleSounds : public engine::Component {
public:
    static constexpr const char* kObjectName = "All Audio Sources";

    engine::Ref<engine::AudioSource> engine_sound;
    engine::Ref<engine::AudioSource> horn;
    float idle_pitch = 0.8f;
    float max_pitch = 1.8f;
    // Raised when the horn input of the vehicle in play goes down and up (the scene's horn calls).
    engine::Event on_horn_down;
    engine::Event on_horn_up;

    // Mutes or unmutes every AudioSource under this object.
    void mute_all(bool mute);
    void on_update() override;

private:
    bool horn_held_ = false;
};

void register_sound_types(engine::Registry& reg);

}  // namespace vehicle_kit
