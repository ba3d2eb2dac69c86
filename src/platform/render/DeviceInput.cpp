/*
 * Reads the present state of the keyboard and gamepad and writes it as vehicle and walking
 * controls. Keys count as 0 or 1 and axes keep their analogue value; the pedals take the largest,
 * steering and walking take whichever device is further from zero, so the two are not added up.
 * Both outputs are written on each poll.
 */
#include "platform/render/DeviceInput.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Input.h"

namespace render {

namespace {

using engine::Input;
using engine::Key;
using engine::PadAxis;
using engine::PadButton;

float keys(Key a, Key b) {
    return Input::key(a) || Input::key(b) ? 1.f : 0.f;
}

// The larger in size of two axis values.
float stronger(float a, float b) {
    return std::abs(a) >= std::abs(b) ? a : b;
}

}  // namespace

void DeviceInput::poll(vehicle_kit::VehicleInput& vehicle, vehicle_kit::WalkInput& walk) {
    const float ahead = keys(Key::W, Key::Up), back = keys(Key::S, Key::Down);
    const float right = keys(Key::D, Key::Right), left = keys(Key::A, Key::Left);
    // LeftY is negated so that positive means ahead, like `ahead - back` below.
    const float stick_x = Input::pad_axis(PadAxis::LeftX), stick_y = -Input::pad_axis(PadAxis::LeftY);
    vehicle.throttle = std::max(
        {ahead, Input::pad_axis(PadAxis::RightTrigger), Input::pad_button(PadButton::South) ? 1.f : 0.f});
    vehicle.brake = std::max(back, Input::pad_axis(PadAxis::LeftTrigger));
    // Opposite keys cancel and leave the stick in charge: left, right and a stick at -0.4 steer
    // -0.4.
    vehicle.steer = std::clamp(stronger(right - left, stick_x), -1.f, 1.f);
    vehicle.handbrake = Input::key(Key::Space) || Input::pad_button(PadButton::East);
    vehicle.horn = Input::key(Key::H) || Input::pad_button(PadButton::North);
    // A helicopter's collective: E or the right shoulder climbs, Q or the left one descends.
    vehicle.lift = (Input::key(Key::E) || Input::pad_button(PadButton::RightShoulder) ? 1.f : 0.f) -
                   (Input::key(Key::Q) || Input::pad_button(PadButton::LeftShoulder) ? 1.f : 0.f);
    walk.forward = std::clamp(stronger(ahead - back, stick_y), -1.f, 1.f);
    walk.turn = std::clamp(stronger(right - left, stick_x), -1.f, 1.f);
}

}  // namespace render
