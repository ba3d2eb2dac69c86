#include "app/DriverHands.h"

#include <algorithm>
#include <cmath>

namespace app {

float DriverHands::Axis::next(float wish, double dt, double hold, bool two_keys) {
    wish = std::clamp(wish, two_keys ? -1.f : 0.f, 1.f);
    since += dt;
    if (since + 1e-9 >= hold) {
        // Pick the key state that brings what was given closest to what was wanted: a full wish
        // holds its key, a partial one alternates between its key and none.
        const double lead = error + (wish - key) * dt;
        float best = key;
        double best_error = std::abs(lead);
        for (const float k : {-1.f, 0.f, 1.f}) {
            if (!two_keys && k < 0) continue;
            // Held for one more hold time from now, where would the error end up?
            const double e = std::abs(error + (wish - k) * hold);
            if (e < best_error - 1e-9) best = k, best_error = e;
        }
        if (best != key) key = best, since = 0;
    }
    error += (wish - key) * dt;
    // A wish of none lets go at once and forgets what was owed.
    if (wish == 0 && key == 0) error = 0;
    return key;
}

void DriverHands::want(const vehicle_kit::VehicleInput& vehicle, const vehicle_kit::WalkInput& walk,
                       double now) {
    wishes_.push_back({now, vehicle, walk});
}

void DriverHands::press(double now, double dt, vehicle_kit::VehicleInput& vehicle,
                        vehicle_kit::WalkInput& walk) {
    while (!wishes_.empty() && wishes_.front().at + reaction_ <= now + 1e-9) {
        acting_ = wishes_.front();
        wishes_.pop_front();
    }
    const vehicle_kit::VehicleInput& v = acting_.vehicle;
    vehicle = {};
    vehicle.throttle = throttle_.next(v.throttle, dt, hold_, false);
    vehicle.brake = brake_.next(v.brake, dt, hold_, false);
    vehicle.steer = steer_.next(v.steer, dt, hold_, true);
    vehicle.lift = lift_.next(v.lift, dt, hold_, true);
    vehicle.handbrake = v.handbrake;
    vehicle.horn = v.horn;
    walk.forward = forward_.next(acting_.walk.forward, dt, hold_, true);
    walk.turn = turn_.next(acting_.walk.turn, dt, hold_, true);
}

void DriverHands::release_all() {
    wishes_.clear();
    acting_ = {0, {}, {}};
    throttle_ = brake_ = steer_ = lift_ = forward_ = turn_ = Axis{};
}

}  // namespace app
