/*
 * Stores animation parameters and turns changes to them into reaction calls and clip playback.
 * Setting a bool or a trigger runs the matching reactions first, then starts the first state that
 * matches. Starting a state just resets the playback fields; the next update fires the clip's
 * events for the span of time it covers and then applies the tracks at the new time.
 */
#include "platform/engine/Animator.h"

#include <algorithm>

#include "platform/engine/AnimationClip.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine {

namespace {
template <class M, class V>
V lookup(const M& map, std::string_view name, V fallback) {
    auto it = map.find(name);
    return it == map.end() ? fallback : it->second;
}
}  // namespace

void Animator::set_bool(std::string_view name, bool value) {
    const auto it = bools_.find(name);
    // A name not set before counts as changed, so a first set_bool(name, false) runs reactions to
    // false although get_bool already gave false.
    const bool changed = it == bools_.end() || it->second != value;
    bools_[std::string(name)] = value;
    if (changed) react(name, value, false);
    if (changed) start_states(name, value, false);
}

bool Animator::get_bool(std::string_view name) const {
    return lookup(bools_, name, false);
}

void Animator::set_float(std::string_view name, float value) {
    floats_[std::string(name)] = value;
}

float Animator::get_float(std::string_view name) const {
    return lookup(floats_, name, 0.0f);
}

void Animator::set_integer(std::string_view name, int value) {
    ints_[std::string(name)] = value;
}

int Animator::get_integer(std::string_view name) const {
    return lookup(ints_, name, 0);
}

void Animator::set_trigger(std::string_view name) {
    triggers_[std::string(name)] = true;
    react(name, true, true);
    start_states(name, true, true);
}

void Animator::reset_trigger(std::string_view name) {
    triggers_[std::string(name)] = false;
}

bool Animator::is_trigger_set(std::string_view name) const {
    return lookup(triggers_, name, false);
}

bool Animator::consume_trigger(std::string_view name) {
    auto it = triggers_.find(name);
    if (it == triggers_.end() || !it->second) return false;
    it->second = false;
    return true;
}

void Animator::react(std::string_view name, bool value, bool trigger) {
    // Copies: a reaction's calls may change the list or this component.
    const std::vector<AnimatorReaction> list = reactions;
    for (const AnimatorReaction& r : list) {
        if (r.parameter != name || (!trigger && r.value != value)) continue;
        // Cleared before the calls run. A second reaction to the same trigger still runs, as the
        // result is not checked.
        if (trigger) consume_trigger(name);
        r.calls.invoke();
    }
}

void Animator::start_states(std::string_view name, bool value, bool trigger) {
    for (const AnimatorState& s : states) {
        if (trigger ? s.trigger != name : (s.parameter != name || s.value != value)) continue;
        // A reaction may already have consumed the trigger; then no state starts, not even a later
        // one in the list.
        if (trigger && !consume_trigger(name)) return;
        play(s.name);
        return;
    }
}

const AnimatorState* Animator::current_state() const {
    for (const AnimatorState& s : states)
        if (s.name == state) return &s;
    return nullptr;
}

void Animator::play(std::string_view state_name) {
    // Copied into a temporary first, so on_start can pass `state` itself.
    state = std::string(state_name);
    time_ = 0;
    pass_start_ = true;
    finished_ = false;
    check_due_ = true;
}

void Animator::report_lost_tracks() {
    // A track whose object is not there moves nothing (a walk that stands still): said once a
    // state, in one line naming every such track.
    check_due_ = false;
    const AnimatorState* s = current_state();
    // The insert comes last, so a state without a clip is not marked as reported.
    if (!s || !s->clip || !reported_.insert(s->name).second) return;
    std::string lost;
    // Searching for the quoted path lists an object with several tracks once, and keeps "Cow" from
    // being found inside "Ramp/Cow".
    for (const ClipTrack& tr : s->clip->tracks)
        if (!tr.path.empty() && !object().find_child(tr.path) &&
            lost.find("\"" + tr.path + "\"") == std::string::npos)
            lost += (lost.empty() ? "\"" : ", \"") + tr.path + "\"";
    if (!lost.empty())
        log_error("Animator (\"" + object().path() + "\") state \"" + s->name + "\": clip \"" +
                  s->clip->name + "\" moves objects that are not under it: " + lost);
}

bool Animator::is_playing() const {
    const AnimatorState* s = current_state();
    return s && s->clip && !finished_;
}

void Animator::on_start() {
    if (!state.empty()) play(state);
}

void Animator::on_update() {
    advance(float(delta_time()));
}

void Animator::advance(float dt) {
    if (check_due_) report_lost_tracks();
    const AnimatorState* s = current_state();
    if (!s || !s->clip || finished_) return;
    const std::shared_ptr<AnimationClip> clip = s->clip;  // an event may change the states
    dt *= speed * s->speed;
    // While time is held, events at the start of a pass stay due.
    if (dt <= 0) return;
    const Ref<Component> self(this);
    SceneObject& root = object();
    float to = time_ + dt;
    const float length = clip->length;
    // With length 2, time_ 1.5 and dt 3, `to` is 4.5: the loop fires (1.5, 2], then [0, 2], and
    // leaves 0.5 for the fire below. A looping clip of length 0 takes the other branch and
    // finishes at once.
    if (clip->loop && length > 0) {
        // Each pass that ends within this frame fires the rest of its events, then starts over.
        for (int passes = 0; to >= length && passes < 1000; ++passes) {
            clip->fire(root, time_, length, pass_start_);
            if (!self) return;
            to -= length;
            time_ = 0;
            pass_start_ = true;
        }
        // Matters when the pass limit ended the loop with more than one length left.
        to = std::min(to, length);
    } else if (to >= length) {
        to = length;
        finished_ = true;
    }
    // The start is exclusive after a pass's first frame, so an event exactly at time_ is not fired
    // twice.
    clip->fire(root, time_, to, pass_start_);
    if (!self) return;
    pass_start_ = false;
    time_ = to;
    clip->apply(root, time_);
}

}  // namespace engine
