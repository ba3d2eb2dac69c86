/*
 * Plays the scene's audio sources through an SDL device by way of a list of voices that two
 * threads share. On the game's side sync() walks the active objects, creates or refreshes a voice
 * for each playing clip and one-shot, and drops the voices no source claimed. On the device's
 * thread the callback runs mix(), which resamples the voices into the output and passes the sum
 * through the limiter. Both sides use voices_ and gain_, so sync() holds the device lock while
 * changing them. open() settles the output rate that clips are decoded to, so it belongs before
 * the first sync().
 */
#include "platform/render/AudioOutput.h"

#include "platform/render/Sdl.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "platform/engine/Log.h"
#include "platform/render/SoundDecode.h"

namespace render {

namespace {

// SDL counts bytes and mix() counts stereo frames of two floats: 8192 bytes are 1024 frames.
void callback(void* user, Uint8* stream, int bytes) {
    static_cast<AudioOutput*>(user)->mix(reinterpret_cast<float*>(stream),
                                         bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace

// With release 0.08 at 48000 Hz recover_ is 1 - exp(-1/3840), about 0.00026, so 3840 frames after
// a peak some 37% of the lost gain is still missing. The lower bound on release avoids dividing by
// zero.
Limiter::Limiter(int rate, float ceiling, float release)
    : ceiling_(ceiling), recover_(1 - std::exp(-1 / (std::max(release, 1e-4f) * static_cast<float>(rate)))) {}

void Limiter::process(float* stereo, int frames) {
    for (int i = 0; i < frames; ++i) {
        float* f = stereo + static_cast<std::ptrdiff_t>(i) * 2;
        const float peak = std::max(std::abs(f[0]), std::abs(f[1]));
        const float fits = peak > ceiling_ ? ceiling_ / peak : 1.f;
        // Never above what fits this frame, so no frame passes the ceiling; back up slowly.
        gain_ = std::min(fits, gain_ + (1 - gain_) * recover_);
        f[0] *= gain_;
        f[1] *= gain_;
    }
}

AudioOutput::AudioOutput(std::string assets_dir) : assets_dir_(std::move(assets_dir)) {
    // Room to start with, not a cap: keep() may grow the list past it.
    voices_.reserve(64);
}

AudioOutput::~AudioOutput() {
    if (device_) {
        // Closing the device ends the callbacks, which use this object, so it happens before the
        // members are destroyed.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool AudioOutput::open() {
    if (std::string error; !sdl::load(error)) {
        engine::log_info("audio: " + error + "; playing on silently");
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::log_info(std::string("audio: no audio system (") + SDL_GetError() + "); playing on silently");
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = callback;
    want.userdata = this;
    // Only the frequency may differ from the request, so mix() can rely on float stereo, while the
    // rate is read back from `have`.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (!device_) {
        engine::log_info(std::string("audio: no output device (") + SDL_GetError() +
                         "); playing on silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    rate_ = have.freq;
    limiter_ = Limiter(rate_);
    // SDL opens devices paused, so the callback first runs here, after the limiter has been set
    // for the real rate.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOutput::suspend(bool suspended) {
    if (suspended == suspended_) return;
    suspended_ = suspended;
    if (device_) SDL_PauseAudioDevice(device_, suspended ? 1 : 0);
}

std::shared_ptr<const AudioOutput::Pcm> AudioOutput::clip(const engine::AudioClip& c) {
    auto it = clips_.find(c.file);
    if (it != clips_.end()) return it->second;
    auto pcm = std::make_shared<Pcm>();
    const std::string path = assets_dir_ + "/" + c.file;
    std::string problem = c.file.empty() ? "it names no file" : decode_sound_file(path, rate_, pcm->samples);
    if (!problem.empty()) {
        engine::log_error("audio clip " + c.name + ": " + problem + "; played as silence");
        pcm->samples.clear();
    }
    // A clip that failed is stored too, as empty samples, which is why its error is logged once
    // and the file is not tried again.
    clips_.emplace(c.file, pcm);
    return pcm;
}

void AudioOutput::keep(const engine::AudioSource& s, std::uint64_t serial,
                       const std::shared_ptr<engine::AudioClip>& c, float volume, bool loop) {
    Voice* v = nullptr;
    for (Voice& old : voices_)
        if (old.serial == serial && old.source == s.slot_id()) v = &old;
    // A voice is known by source and serial together, so a new serial starts a new voice at
    // position 0. A finished voice stays listed while its source still reports playing, and its
    // `done` flag keeps it from starting over.
    if (!v) {
        v = &voices_.emplace_back();
        v->source = s.slot_id();
        v->serial = serial;
        v->pcm = clip(*c);
    }
    v->seen = true;
    v->volume = volume;
    v->pitch = s.pitch;
    v->loop = loop;
    v->held = s.held();
}

void AudioOutput::walk(const engine::SceneObject& o) {
    for (const auto& comp : o.components()) {
        const auto* s = dynamic_cast<const engine::AudioSource*>(comp.get());
        if (!s || !s->enabled() || s->destroying()) continue;
        const float volume = s->mute ? 0.f : std::clamp(s->volume, 0.f, 1.f);
        if (s->is_playing() && s->clip) keep(*s, s->play_serial(), s->clip, volume, s->loop);
        for (const auto& shot : s->one_shots())
            if (shot.clip) keep(*s, shot.serial, shot.clip, volume * shot.volume, false);
    }
    // An inactive object cuts off its whole subtree, even children that are active themselves.
    for (const engine::SceneObject* c : o.children())
        if (c->active_self()) walk(*c);
}

void AudioOutput::sync() {
    const engine::Engine* e = engine::Engine::current();
    if (device_) SDL_LockAudioDevice(device_);
    for (Voice& v : voices_) v.seen = false;
    if (e)
        for (const engine::SceneObject* root : e->roots())
            if (root->active_self()) walk(*root);
    // What walk() did not mark has stopped, been disabled or gone away; without an engine that is
    // every voice.
    std::erase_if(voices_, [](const Voice& v) { return !v.seen; });
    gain_ = engine::AudioListener::volume();
    if (device_) SDL_UnlockAudioDevice(device_);
}

void AudioOutput::mix(float* out, int frames) {
    std::fill(out, out + static_cast<std::size_t>(frames) * 2, 0.f);
    if (gain_ <= 0) return;
    for (Voice& v : voices_) {
        // Two frames are the least that can be interpolated. A voice skipped here does not move
        // its position.
        if (v.done || v.held || !v.pcm || v.pcm->frames() < 2 || v.volume <= 0) continue;
        const float* src = v.pcm->samples.data();
        const double length = static_cast<double>(v.pcm->frames());
        // A pitch of 2 reads two source frames per output frame; zero or negative pitches still
        // play forwards, at a twentieth of the speed.
        const double step = std::clamp(static_cast<double>(v.pitch), 0.05, 4.0);
        const float g = v.volume * gain_;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= length - 1) {
                if (!v.loop) {
                    v.done = true;
                    break;
                }
                v.position -= length - 1;
            }
            // Linear interpolation between neighbouring frames: position 3.5 gives k = 3 and t =
            // 0.5, halfway between frames 3 and 4.
            const auto k = static_cast<std::size_t>(v.position);
            const float t = static_cast<float>(v.position - static_cast<double>(k));
            out[i * 2] += g * (src[k * 2] + (src[k * 2 + 2] - src[k * 2]) * t);
            out[i * 2 + 1] += g * (src[k * 2 + 1] + (src[k * 2 + 3] - src[k * 2 + 1]) * t);
            v.position += step;
        }
    }
    limiter_.process(out, frames);
}

}  // namespace render
