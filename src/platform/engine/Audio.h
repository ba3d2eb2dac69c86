#pragma once
// Audio sources as state (the windowed run mixes them to the device) and the global volume
// and pause, as a listener would have them. A source holds its place, silent, while the game is
// paused (time scale 0) or the listener is paused, unless it ignores pauses (music, clicks).

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Assets.h"
#include "platform/engine/Component.h"

namespace engine {

class AudioListener {
public:
    // 0..1, applied to every source.
    static float volume();
    static void set_volume(float v);
    static bool paused();
    static void set_paused(bool paused);
};

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool play_on_awake = false;
    bool mute = false;
    bool ignore_pause = false;  // plays on through a pause (menu music, button clicks)

    // Paused with the game now: it keeps its place and sounds nothing.
    bool held() const;
    void play();
    // Overlaps with whatever else this source plays.
    void play_one_shot(const std::shared_ptr<AudioClip>& one_shot, float volume_scale = 1);
    void stop();
    void pause();
    bool is_playing() const;
    // Seconds into the main clip.
    float time() const { return position_; }
    std::size_t one_shots_playing() const { return one_shots_.size(); }

    // For the audio output: each play() and each one-shot gets a fresh serial number, so a mixer
    // that looks once a frame can tell a restart from a source that kept playing.
    struct OneShot {
        std::shared_ptr<AudioClip> clip;
        float position = 0;
        float volume = 1;
        std::uint64_t serial = 0;
    };
    std::uint64_t play_serial() const { return play_serial_; }
    const std::vector<OneShot>& one_shots() const { return one_shots_; }

    void on_enable() override;
    void on_disable() override;
    void on_update() override;

private:
    bool playing_ = false;
    std::uint64_t play_serial_ = 0;
    float position_ = 0;
    std::vector<OneShot> one_shots_;
};

}  // namespace engine
