/*
 * Stores what fingers hold on the buttons, tilt, wheel and stick, and writes it into the input
 * structs when poll() is called. Both components join the InputHub when enabled and leave when
 * disabled, because the hub keeps plain pointers to them. OnScreenControls also matches its panels
 * to the current scheme on every update and drops held input when the scheme changes, so a hidden
 * panel cannot keep steering.
 */
#include "platform/vehicle_kit/OnScreenControls.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/engine/UI.h"
#include "platform/vehicle_kit/ControlScheme.h"
#include "platform/vehicle_kit/Craft.h"

namespace vehicle_kit {

void OnScreenControls::set_tilt(float t) {
    tilt_ = std::clamp(t, -1.0f, 1.0f);
}

// The wheel jumps to the middle here instead of turning back, and later drags are ignored until a
// new grab.
void OnScreenControls::release() {
    left_ = right_ = gas_ = brake_ = horn_ = handbrake_ = climb_ = descend_ = false;
    tilt_ = wheel_ = 0;
    wheel_held_ = false;
}

// Records only where the finger starts, so grabbing does not turn the wheel.
void OnScreenControls::grab_wheel(float pointer_degrees) {
    wheel_held_ = true;
    wheel_pointer_ = pointer_degrees;
}

void OnScreenControls::drag_wheel(float pointer_degrees) {
    if (!wheel_held_) return;
    // The short way round from the last angle, so crossing the ±180° line is a small step.
    const float step = std::remainder(pointer_degrees - wheel_pointer_, 360.0f);
    // Updated even when the wheel is at its lock, so turning back acts at once: 40° past a 270°
    // lock and then 10° back gives 260°.
    wheel_pointer_ = pointer_degrees;
    // A negative lock would give std::clamp reversed limits.
    const float lock = std::max(wheel_lock, 0.0f);
    wheel_ = std::clamp(wheel_ + step, -lock, lock);
}

void OnScreenControls::poll(VehicleInput& v, WalkInput&) {
    if (!is_active_and_enabled()) return;
    switch (ControlScheme::current()) {
        case MobileControlScheme::TouchButtons:
            // Left and right held together cancel to 0.
            v.steer = float(right_) - float(left_);
            break;
        case MobileControlScheme::Tilt:
            v.steer = tilt_;
            break;
        case MobileControlScheme::SteeringWheel:
            // With a lock of 270°, 135° steers 0.5. The clamp matters because set_wheel_angle()
            // stores any angle, and a lock of 0 steers straight instead of dividing by zero.
            v.steer = wheel_lock > 0 ? std::clamp(wheel_ / wheel_lock, -1.0f, 1.0f) : 0;
            break;
    }
    // The pedals, horn, handbrake and lift apply in every scheme.
    v.throttle = gas_ ? 1.0f : 0.0f;
    v.brake = brake_ ? 1.0f : 0.0f;
    v.horn = horn_;
    v.handbrake = handbrake_;
    v.lift = float(climb_) - float(descend_);
}

void OnScreenControls::show_scheme() {
    const int scheme = int(ControlScheme::current());
    if (scheme != shown_) release();  // a finger on a hidden panel holds nothing
    shown_ = scheme;
    // Unset panels are skipped, and set_active is called only on a change although this runs every
    // update.
    auto show = [](const engine::Ref<engine::SceneObject>& panel, bool on) {
        if (panel && panel->active_self() != on) panel->set_active(on);
    };
    show(touch_buttons, scheme == int(MobileControlScheme::TouchButtons));
    show(tilt, scheme == int(MobileControlScheme::Tilt));
    show(steering_wheel, scheme == int(MobileControlScheme::SteeringWheel));
    const bool flying = CraftController::in_play<HelicopterController>() != nullptr;
    // Entering or leaving a helicopter drops only the lift buttons; held steering and pedals carry
    // on.
    if (flying != flying_) climb_ = descend_ = false;
    flying_ = flying;
    show(lift, flying);
}

void OnScreenControls::on_enable() {
    InputHub::instance().add_source(this);
    // Stands for no scheme shown yet, so show_scheme() sees a change and starts from released
    // controls.
    shown_ = -1;
    show_scheme();
}

void OnScreenControls::on_update() {
    show_scheme();
    if (!wheel_held_ && wheel_ != 0) {
        const float back = std::max(wheel_return, 0.0f) * static_cast<float>(engine::delta_time());
        // At 540° a second and 60 frames a second the wheel returns 9° a frame; within the last 9°
        // it goes straight to 0, as a full step would overshoot and swing about the middle.
        wheel_ = std::abs(wheel_) <= back ? 0 : wheel_ - std::copysign(back, wheel_);
    }
    // Done after the return step, so the picture shows this frame's angle. The minus is there
    // because wheel_ counts clockwise as positive.
    if (steering_wheel && !steering_wheel->children().empty())
        steering_wheel->children().front()->set_local_rotation(engine::Quat::from_euler({0, 0, -wheel_}));
}

void OnScreenControls::on_disable() {
    InputHub::instance().remove_source(this);
    release();
}

// A non-finite position counts as the middle but still as held. Both axes are scaled together to
// keep the direction: (1, 1) becomes about (0.71, 0.71).
void OnScreenStick::hold(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) x = y = 0;
    const float length = std::sqrt(x * x + y * y);
    const float cut = length > 1 ? 1 / length : 1;
    x_ = x * cut;
    y_ = y * cut;
    held_ = true;
    place_knob();
}

void OnScreenStick::let_go() {
    x_ = y_ = 0;
    held_ = false;
    place_knob();
}

// With a travel of 60, x = 0.5 puts the knob 30 to the right. Without a knob or its layout the
// stick still gives input.
void OnScreenStick::place_knob() {
    if (engine::SceneObject* k = knob.get())
        if (auto* layout = k->get_component<engine::RectLayout>())
            layout->anchored_position = {x_ * knob_travel, y_ * knob_travel};
}

void OnScreenStick::poll(VehicleInput&, WalkInput& walk) {
    // An idle stick leaves the walk input untouched.
    if (!held_ || !is_active_and_enabled()) return;
    walk.forward = y_;
    walk.turn = x_;
}

void OnScreenStick::on_enable() {
    InputHub::instance().add_source(this);
}

void OnScreenStick::on_disable() {
    InputHub::instance().remove_source(this);
    // Otherwise a finger held while disabling would still walk the character on the next enable.
    let_go();
}

void register_on_screen_types(engine::Registry& reg) {
    reg.component<OnScreenStick>("OnScreenStick")
        .field("knob", &OnScreenStick::knob)
        .field("knob_travel", &OnScreenStick::knob_travel)
        .method("let_go", &OnScreenStick::let_go);
    // Grabbing and dragging the wheel are not registered; by name it is set through
    // set_wheel_angle.
    reg.component<OnScreenControls>("OnScreenControls")
        .field("touch_buttons", &OnScreenControls::touch_buttons)
        .field("tilt", &OnScreenControls::tilt)
        .field("steering_wheel", &OnScreenControls::steering_wheel)
        .field("lift", &OnScreenControls::lift)
        .field("wheel_lock", &OnScreenControls::wheel_lock)
        .field("wheel_return", &OnScreenControls::wheel_return)
        .method("press_left", &OnScreenControls::press_left)
        .method("press_right", &OnScreenControls::press_right)
        .method("press_gas", &OnScreenControls::press_gas)
        .method("press_brake", &OnScreenControls::press_brake)
        .method("press_horn", &OnScreenControls::press_horn)
        .method("press_handbrake", &OnScreenControls::press_handbrake)
        .method("press_climb", &OnScreenControls::press_climb)
        .method("press_descend", &OnScreenControls::press_descend)
        .method("set_tilt", &OnScreenControls::set_tilt)
        .method("set_wheel_angle", &OnScreenControls::set_wheel_angle)
        .method("release", &OnScreenControls::release);
}

}  // namespace vehicle_kit
