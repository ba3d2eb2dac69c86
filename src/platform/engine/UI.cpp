/*
 * Changes slider and button state and raises their events, storing the new state first so that
 * listeners read it.
 */
#include "platform/engine/UI.h"

#include <algorithm>

#include "platform/engine/SceneObject.h"

namespace engine {

void Slider::set_value(float v) {
    // std::clamp needs ordered bounds: with minimum 5 and maximum 1 the value becomes 5.
    const float clamped = std::clamp(v, min_value_, std::max(min_value_, max_value_));
    if (clamped == value_) return;
    value_ = clamped;
    on_value_changed.invoke();
}

void Slider::set_min_value(float v) {
    min_value_ = v;
    set_value(value_);
}

void Slider::set_max_value(float v) {
    max_value_ = v;
    set_value(value_);
}

bool Button::click() {
    if (!interactable || !is_active_and_enabled()) return false;
    on_click.invoke();
    return true;
}

bool Button::hold(bool held) {
    // Only a press is refused; a button disabled while held can still be let go.
    if (held && (!interactable || !is_active_and_enabled())) return false;
    if (held_ == held) return true;
    held_ = held;
    (held ? on_down : on_up).invoke();
    return true;
}

}  // namespace engine
