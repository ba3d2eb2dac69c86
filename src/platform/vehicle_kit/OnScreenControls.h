#pragma once
// The on-screen controls canvas of a vehicle: the panel of the run's mobile control scheme is
// shown, the others hidden, and what the player holds on it feeds the run's VehicleInput.
//   TouchButtons   left, right, gas and brake buttons
//   Tilt           steering from the phone's tilt (a gamepad stick or the keyboard on desktop),
//                  gas and brake buttons
//   SteeringWheel  a wheel turned by a finger, gas and brake buttons
// Whatever the scheme, the lift panel (climb and descend buttons) shows while a helicopter is the
// craft in play.
// The window's pointer handling calls the press and set methods (a pointer stands in for a
// finger); they are registered, so a canvas's buttons may also call them from a scene file.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/vehicle_kit/VehicleInput.h"

namespace engine {
class Registry;
}

namespace vehicle_kit {

class OnScreenControls : public engine::Component, public InputSource {
public:
    engine::Ref<engine::SceneObject> touch_buttons;   // panel shown for TouchButtons
    engine::Ref<engine::SceneObject> tilt;            // panel shown for Tilt
    engine::Ref<engine::SceneObject> steering_wheel;  // panel shown for SteeringWheel
    engine::Ref<engine::SceneObject> lift;            // climb and descend, shown while flying
    float wheel_lock = 270;                           // degrees of wheel turn for a full steer

    void press_left(bool down) { left_ = down; }
    void press_right(bool down) { right_ = down; }
    void press_gas(bool down) { gas_ = down; }
    void press_brake(bool down) { brake_ = down; }
    void press_horn(bool down) { horn_ = down; }
    void press_handbrake(bool down) { handbrake_ = down; }
    void press_climb(bool down) { climb_ = down; }
    void press_descend(bool down) { descend_ = down; }
    // -1 (left) .. 1 (right)
    void set_tilt(float t);
    // Degrees, + clockwise
    void set_wheel_angle(float degrees) { wheel_ = degrees; }
    float wheel_angle() const { return wheel_; }
    // A finger on the wheel, at `pointer_degrees` about its centre (clockwise from any fixed
    // direction): dragging turns the wheel as far as the finger goes round it, up to
    // `wheel_lock` either way; let go, it turns back to the middle at `wheel_return` degrees a
    // second. The wheel's picture is the steering_wheel panel's first child, turned to match.
    void grab_wheel(float pointer_degrees);
    void drag_wheel(float pointer_degrees);
    void let_go_wheel() { wheel_held_ = false; }
    bool wheel_held() const { return wheel_held_; }
    float wheel_return = 540;
    // Lets go of everything (a pause, a panel over the controls).
    void release();

    InputSourceKind kind() const override { return InputSourceKind::OnScreen; }
    void poll(VehicleInput& vehicle, WalkInput& walk) override;

    void on_enable() override;
    void on_update() override;
    void on_disable() override;

private:
    void show_scheme();
    bool left_ = false, right_ = false, gas_ = false, brake_ = false, horn_ = false, handbrake_ = false;
    bool climb_ = false, descend_ = false;
    float tilt_ = 0, wheel_ = 0;
    bool wheel_held_ = false;
    float wheel_pointer_ = 0;  // the finger's last angle about the wheel's centre
    int shown_ = -1;
    bool flying_ = false;  // the lift panel is shown
};

// The on-foot controls' stick: a finger held on it walks the character, up for ahead and down
// for back, sideways to turn, in proportion to how far from the middle it is (the window's
// pointer handling calls hold and let_go). The knob picture, if set, follows the finger.
class OnScreenStick : public engine::Component, public InputSource {
public:
    engine::Ref<engine::SceneObject> knob;  // moved within the stick by the finger (its RectLayout)
    float knob_travel = 60;                 // pixels at the reference size from middle to edge

    // `x` right and `y` up, each -1..1 of the stick's radius; longer than 1 is cut back to 1.
    void hold(float x, float y);
    void let_go();
    bool held() const { return held_; }

    InputSourceKind kind() const override { return InputSourceKind::OnScreen; }
    void poll(VehicleInput& vehicle, WalkInput& walk) override;

    void on_enable() override;
    void on_disable() override;

private:
    void place_knob();
    float x_ = 0, y_ = 0;
    bool held_ = false;
};

void register_on_screen_types(engine::Registry& reg);

}  // namespace vehicle_kit
