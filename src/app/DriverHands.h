#pragma once
// The built-in player's hands on the keyboard scheme: W/S (throttle, brake; ahead and back on
// foot), A/D (steer, turn), E/Q (climb, descend). Each key is up or down, so an input the player
// wants at less than full (a gentle throttle, a small steer) is given by pulsing its key: the
// share of time the key is down follows the wanted value. A key, once pressed or let go, stays
// so for at least the hold time (a person's shortest press). With a reaction time, what the
// player decided is acted on only that long after it saw the screen.

#include <deque>

#include "platform/vehicle_kit/VehicleInput.h"

namespace app {

class DriverHands {
public:
    // `hold`: the shortest press or release in seconds; `reaction`: seconds between seeing and
    // acting.
    DriverHands(double hold, double reaction) : hold_(hold), reaction_(reaction) {}

    // The player wants these inputs as of now (analog wishes, each within its axis's range).
    void want(const vehicle_kit::VehicleInput& vehicle, const vehicle_kit::WalkInput& walk, double now);
    // The keys held for the frame of `dt` seconds starting at `now`: every value 0 or 1 (-1 / 1
    // on the two-key axes).
    void press(double now, double dt, vehicle_kit::VehicleInput& vehicle, vehicle_kit::WalkInput& walk);
    // Every key up (a new level, a menu) at once.
    void release_all();

private:
    // One axis: a key pair (or one key) pulsed to follow the wish.
    struct Axis {
        float key = 0;       // -1, 0 or 1
        double since = 1e9;  // seconds the key has been in this state (up since long ago)
        double error = 0;    // wanted minus given, integrated over time
        float next(float wish, double dt, double hold, bool two_keys);
    };
    struct Wish {
        double at;
        vehicle_kit::VehicleInput vehicle;
        vehicle_kit::WalkInput walk;
    };
    double hold_, reaction_;
    std::deque<Wish> wishes_;  // the decisions made within the last reaction time, oldest first
    Wish acting_{0, {}, {}};   // the decision being acted on
    Axis throttle_, brake_, steer_, lift_, forward_, turn_;
};

}  // namespace app
