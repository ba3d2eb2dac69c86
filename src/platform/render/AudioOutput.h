#pragma once
// Sound through SDL2: after each frame the playing AudioSources (their main clip and their
// one-shots) are matched to voices of a small mixer that the device's thread mixes, scaled by
// the source's volume and pitch and the global volume (0 is silence). Clips are WAV or Ogg
// Vorbis files under the assets folder; one that cannot be read is reported once and plays as
// silence. Without an audio device the game plays on silently.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"

namespace render {

class AudioOutput final : public engine::EngineSystem {
public:
    explicit AudioOutput(std::string assets_dir);
    ~AudioOutput() override;
    AudioOutput(const AudioOutput&) = delete;
    // Opens the default device; false (with a console line) when there is none.
    bool open();
    bool has_device() const { return device_ != 0; }
    // Stops and restarts the device (a minimised window); the sources keep their state.
    void suspend(bool suspended);

    void render() override { sync(); }
    // Matches voices to the sources of the current engine.
    void sync();

    // Stereo frames at the device rate; empty when the clip cannot be loaded.
    struct Pcm {
        std::vector<float> samples;  // interleaved left, right
        std::size_t frames() const { return samples.size() / 2; }
    };
    std::shared_ptr<const Pcm> clip(const engine::AudioClip& clip);
    // Mixes `frames` stereo frames into `out` (what the device's callback does).
    void mix(float* out, int frames);
    std::size_t voices() const { return voices_.size(); }
    int rate() const { return rate_; }

private:
    struct Voice {
        engine::SlotId source;
        std::uint64_t serial = 0;
        std::shared_ptr<const Pcm> pcm;
        double position = 0;  // frames
        float volume = 1, pitch = 1;
        bool loop = false, seen = false, done = false;
    };
    void walk(const engine::SceneObject& o);
    void keep(const engine::AudioSource& s, std::uint64_t serial, const std::shared_ptr<engine::AudioClip>& c,
              float volume, bool loop);

    std::string assets_dir_;
    std::uint32_t device_ = 0;
    int rate_ = 48000;
    std::map<std::string, std::shared_ptr<const Pcm>> clips_;
    std::vector<Voice> voices_;
    float gain_ = 1;
    bool paused_ = false;
    bool suspended_ = false;
};

}  // namespace render
