#include <gtest/gtest.h>

#include "platform/render/Window.h"

namespace {

using render::FramePacer;
using ms = std::chrono::milliseconds;

// Swaps that return at once are held to the refresh; swaps the display paces, and frames that
// took longer than a refresh, go on at once without catching up afterwards.
TEST(FramePacer, HoldsTheRefreshOnlyWhereTheSwapsDoNot) {
    const FramePacer::Clock::time_point t0{};
    FramePacer p(ms(16), t0);
    struct Step {
        int returned, shown;  // ms after t0
    };
    const Step steps[] = {
        {2, 16},     // a virtual display: the rest of the refresh is slept
        {18, 32},    // again, counted from when the last frame was shown
        {48, 48},    // the display paced this one: no wait
        {64, 64},    // nor this
        {100, 100},  // a slow frame: shown at once...
        {102, 116},  // ...and the next keeps the refresh from there, not from t0
        {131, 132},  // a millisecond early: slept to the refresh
    };
    for (const Step& s : steps)
        EXPECT_EQ(p.shown_at(t0 + ms(s.returned)), t0 + ms(s.shown)) << "returned at " << s.returned << " ms";
    // Within a twentieth of a refresh of it: no sleep worth taking.
    const auto nearly = t0 + ms(148) - std::chrono::microseconds(500);
    EXPECT_EQ(p.shown_at(nearly), nearly);
}

}  // namespace
