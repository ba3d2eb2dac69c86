/*
 * Merges the registered sources into one vehicle and one walk input. A read through vehicle() or
 * walk() goes to refresh(), which calls update() at most once per engine frame, and later reads
 * return the stored result. driver_input() adds its source to the same hub.
 */
#include "platform/vehicle_kit/VehicleInput.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"

namespace vehicle_kit {

namespace {

// Keeps the sign of the winner: 0.5 and -0.8 give -0.8. On a tie the first argument, so the
// earlier source, wins.
float stronger(float a, float b) {
    return std::abs(b) > std::abs(a) ? b : a;
}

}  // namespace

InputHub& InputHub::instance() {
    static InputHub hub;
    return hub;
}

void InputHub::add_source(InputSource* source) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void InputHub::remove_source(InputSource* source) {
    std::erase(sources_, source);
}

void InputHub::update() {
    VehicleInput v;
    WalkInput w;
    for (InputSource* s : sources_) {
        if (headless_ && s->kind() != InputSourceKind::Driver) continue;
        // Fresh structs for each source, because one may assign the whole struct, as DriverInput
        // does, and would wipe what earlier sources held.
        VehicleInput sv;
        WalkInput sw;
        s->poll(sv, sw);
        v.throttle = std::max(v.throttle, sv.throttle);
        v.brake = std::max(v.brake, sv.brake);
        v.steer = stronger(v.steer, sv.steer);
        v.handbrake = v.handbrake || sv.handbrake;
        v.horn = v.horn || sv.horn;
        v.lift = stronger(v.lift, sv.lift);
        w.forward = stronger(w.forward, sw.forward);
        w.turn = stronger(w.turn, sw.turn);
    }
    v.throttle = std::clamp(v.throttle, 0.0f, 1.0f);
    v.brake = std::clamp(v.brake, 0.0f, 1.0f);
    v.steer = std::clamp(v.steer, -1.0f, 1.0f);
    v.lift = std::clamp(v.lift, -1.0f, 1.0f);
    w.forward = std::clamp(w.forward, -1.0f, 1.0f);
    w.turn = std::clamp(w.turn, -1.0f, 1.0f);
    vehicle_ = v;
    walk_ = w;
}

void InputHub::refresh() {
    const engine::Engine* e = engine::Engine::current();
    const unsigned long long frame = e ? e->frame_count() : 0;
    // With no engine there is no frame to compare, so each read polls again.
    if (frame == frame_ && e) return;
    frame_ = frame;
    update();
}

const VehicleInput& InputHub::vehicle() {
    refresh();
    return vehicle_;
}

const WalkInput& InputHub::walk() {
    refresh();
    return walk_;
}

DriverInput& driver_input() {
    static DriverInput* driver = [] {
        static DriverInput d;
        InputHub::instance().add_source(&d);
        return &d;
    }();
    return *driver;
}

}  // namespace vehicle_kit
