/*
 * Runs a timed cross-over between two screen objects each time the component is enabled, and
 * restores the driven vehicle's drag when it is disabled.
 */
#include "missions/fadeInOut.h"

#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle_kit/DrivingController.h"

namespace {
constexpr double kDarkTime = 1.5;     // seconds until the fade-out shows
constexpr double kOverlapTime = 0.3;  // seconds both are shown
constexpr float kDrivingDrag = 0.1f;  // the vehicle's drag while it is driven
}  // namespace

void fadeInOut::on_enable() {
    set_active_required(&fadeInOut::fadeIn, true);
    start_sequence(delay());
}

engine::Sequence fadeInOut::delay() {
    co_await engine::wait_seconds(kDarkTime);
    set_active_required(&fadeInOut::fadeOut, true);
    co_await engine::wait_seconds(kOverlapTime);
    // Hidden only after the overlap, at 1.5 + 0.3 = 1.8 s, so there is no gap between the two.
    set_active_required(&fadeInOut::fadeIn, false);
}

void fadeInOut::on_disable() {
    if (vehicle_kit::DrivingController* driven = vehicle_kit::DrivingController::in_play())
        if (auto* body = driven->object().get_component<physics::PhysicsBody>()) body->drag = kDrivingDrag;
}
