#pragma once
// Game time stepped by hand: whole frames of a fixed length, as the game loop runs them.

#include <cmath>

#include "platform/engine/Engine.h"

namespace testsupport {

inline constexpr double kFrameSeconds = 1.0 / 60.0;

// Runs `frame` once per frame of `dt` seconds until at least `seconds` have passed: 0.5 s is 30
// frames at 60 a second, 0.51 s is 31. Nothing runs for zero or negative seconds.
template <class Frame>
void advance(double seconds, double dt, Frame&& frame) {
    const double frames = std::ceil(seconds / dt - 1e-6);
    for (long i = 0; i < static_cast<long>(frames); ++i) frame();
}

// Ticks `engine` for at least `seconds`, a frame of `dt` at a time.
inline void advance(engine::Engine& engine, double seconds, double dt = kFrameSeconds) {
    advance(seconds, dt, [&] { engine.tick(dt); });
}

}  // namespace testsupport
