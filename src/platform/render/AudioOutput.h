#pragma once
// Sound through SDL2: after each frame the playing AudioSources (their main clip and their
// one-shots) are matched to voices of a small mixer that the device's thread mixes, scaled by
// the source's volume and pitch and the global volume (0 is silence), through a limiter so that
// a loud moment never clips. Sources paused with the game keep their place. Clips are WAV or Ogg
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

// Keeps a stereo mix at or under `ceiling` without clipping it: on a frame above the ceiling the
// gain drops at once to just what fits, then recovers over about `release` seconds. A mix that
// stays under the ceiling passes unchanged.
class Limiter {
public:
    explicit Limiter(int rate = 48000, float ceiling = 0.95f, float release = 0.08f);
    void process(float* stereo, int frames);
    float gain() const { return gain_; }
    float ceiling() const { return ceiling_; }

private:
    float ceiling_;
    float recover_;  // share of the gap to full gain closed per frame
    float gain_ = 1;
};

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
        bool held = false;  // paused with the game: silent, keeps its place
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
    Limiter limiter_;
    bool suspended_ = false;
};

}  // namespace render
