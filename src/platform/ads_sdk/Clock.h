#pragma once
// The clock the simulated ad networks measure latencies and ad durations on. The windowed game
// uses the steady clock (wall time: a paused game still loads ads); headless runs use a manual
// clock advanced by each frame's unscaled time, so a run replays the same way every time.

#include <chrono>
#include <mutex>

namespace platform::ads {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since an arbitrary start; never decreases.
    virtual double now() const = 0;
    // True when time moves only through ManualClock::advance.
    virtual bool is_manual() const { return false; }
};

class SteadyClock final : public Clock {
public:
    double now() const override;

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class ManualClock final : public Clock {
public:
    double now() const override;
    bool is_manual() const override { return true; }

    // Moves time forward by `seconds` (negative counts as 0). When this clock drives the ad
    // networks (AdNetworks::use_clock), returns only after the callback thread has delivered every
    // callback due at or before the new time, including those that such callbacks schedule for
    // that time; main-thread callbacks due by then are in the engine's queue. Call it from the main
    // thread, never from an SDK callback.
    void advance(double seconds);

private:
    mutable std::mutex mutex_;
    double now_ = 0.0;
};

}  // namespace platform::ads
