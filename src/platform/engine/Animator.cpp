#include "platform/engine/Animator.h"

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
    const bool changed = it == bools_.end() || it->second != value;
    bools_[std::string(name)] = value;
    if (changed) react(name, value, false);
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
        if (trigger) consume_trigger(name);
        r.calls.invoke();
    }
}

}  // namespace engine
