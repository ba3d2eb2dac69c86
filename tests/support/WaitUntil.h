#pragma once
// Waiting for work on another thread (a file read, a download, a child process): poll for the
// condition itself, with a deadline, never sleep a fixed time and hope.

#include <chrono>
#include <concepts>
#include <thread>

namespace testsupport {

// Calls `step` (a frame, a drain of the main-thread queue) then checks `done`, again and again,
// until `done` holds or `limit` has passed; whether it held. A slow machine only waits longer.
template <class Done, std::invocable Step>
bool wait_until(Done&& done, Step&& step, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        step();
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // let the other thread run
    }
}

template <class Done>
bool wait_until(Done&& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    return wait_until(
        done, [] {}, limit);
}

}  // namespace testsupport
