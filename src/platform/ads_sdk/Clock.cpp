/*
 * Provides a wall-time clock and a hand-advanced one that reports each advance to the simulator.
 */
#include "platform/ads_sdk/Clock.h"

#include "platform/ads_sdk/SimCore.h"

namespace platform::ads {

double SteadyClock::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

double ManualClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void ManualClock::advance(double seconds) {
    double reached;
    {
        std::lock_guard lock(mutex_);
        if (seconds > 0.0) now_ += seconds;
        reached = now_;
    }
    // Called after mutex_ is released, since now() locks the same mutex and would otherwise block.
    detail::Sim::get().clock_advanced(*this, reached);
}

}  // namespace platform::ads
