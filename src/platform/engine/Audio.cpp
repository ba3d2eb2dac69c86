/*
 * Tracks what each audio source plays and how far it has got; it makes no sound itself. Starting a
 * clip or a one-shot takes the next number from one counter shared by all sources, and each update
 * moves the positions on unless the source is held.
 */
#include "platform/engine/Audio.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace engine {

namespace {
float g_volume = 1;
bool g_paused = false;
std::uint64_t g_serial = 0;
}  // namespace

float AudioListener::volume() {
    return g_volume;
}
void AudioListener::set_volume(float v) {
    g_volume = clamp01(v);
}
bool AudioListener::paused() {
    return g_paused;
}
void AudioListener::set_paused(bool paused) {
    g_paused = paused;
}

bool AudioSource::held() const {
    if (ignore_pause) return false;
    const Engine* e = Engine::current();
    return AudioListener::paused() || (e && e->time_scale() <= 0);
}

void AudioSource::play() {
    // Without a clip nothing plays, but the serial below still advances.
    playing_ = clip != nullptr;
    position_ = 0;
    play_serial_ = ++g_serial;
}

void AudioSource::play_one_shot(const std::shared_ptr<AudioClip>& one_shot, float volume_scale) {
    if (one_shot) one_shots_.push_back({one_shot, 0, volume_scale, ++g_serial});
}

void AudioSource::stop() {
    playing_ = false;
    position_ = 0;
    one_shots_.clear();
}

void AudioSource::pause() {
    playing_ = false;
}

bool AudioSource::is_playing() const {
    return playing_;
}

void AudioSource::on_enable() {
    if (play_on_awake) play();
}

void AudioSource::on_disable() {
    playing_ = false;
    one_shots_.clear();
}

void AudioSource::on_update() {
    if (held()) return;
    // Unscaled time, so a source that ignores pauses moves on even at time scale 0.
    const float dt = static_cast<float>(Engine::current()->unscaled_delta_time()) * pitch;
    if (playing_ && clip) {
        position_ += dt;
        if (position_ >= clip->length) {
            // Subtracting keeps the overshoot: length 2 and position 2.1 give 0.1. The length test
            // keeps a clip of length 0 from looping here forever.
            if (loop && clip->length > 0)
                while (position_ >= clip->length) position_ -= clip->length;
            else
                playing_ = false;
        }
    }
    for (OneShot& s : one_shots_) s.position += dt;
    std::erase_if(one_shots_, [](const OneShot& s) { return s.position >= s.clip->length; });
}

}  // namespace engine
