#pragma once
// Timed sequences: C++20 coroutines owned by a component and resumed by the engine.
//
//   engine::Sequence Truck::honk() {
//       co_await engine::wait_seconds(1.5);   // game time: held at time scale 0
//       co_await engine::next_frame();
//       co_await engine::wait_until([this] { return ready; });
//       co_await other_sequence();            // runs another sequence to its end
//   }
//
// g++ 12 destroys a capturing lambda written inside a co_await expression twice, which
// double-releases whatever it captured by value (a shared_ptr, a string). When a predicate
// captures owning values, build the waiter first and await it by name:
//   auto ready = engine::wait_until([request] { return request->done(); });
//   co_await ready;

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "platform/engine/Ref.h"

namespace engine {

enum class WaitKind { None, Seconds, RealSeconds, Frames, Until };

// Bookkeeping of one running sequence (its root and whichever nested sequence waits now).
struct SequenceRun {
    std::coroutine_handle<> root;
    std::coroutine_handle<> current;
    std::uint64_t id = 0;
    SlotId owner;
    WaitKind wait = WaitKind::None;
    double wait_start = 0;
    double wait_length = 0;
    std::uint64_t wait_frame = 0;
    std::function<bool()> until;
    bool finished = false;
    bool running = false;
    bool stop_requested = false;
};

class Sequence {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept {
            auto& p = h.promise();
            if (p.continuation) return p.continuation;
            if (p.run) p.run->finished = true;
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };

    struct promise_type {
        SequenceRun* run = nullptr;
        std::coroutine_handle<> continuation;
        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    ~Sequence() { reset(); }

    Handle release() { return std::exchange(handle_, {}); }
    bool valid() const { return static_cast<bool>(handle_); }

    // Awaiting a sequence runs it inside the awaiting one until it ends.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept {
            child.promise().run = parent.promise().run;
            child.promise().continuation = parent;
            return child;
        }
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const& noexcept { return {handle_}; }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
double sequence_clock();
double sequence_real_clock();
std::uint64_t sequence_frame();
}  // namespace detail

struct WaitAwaiter {
    WaitKind kind;
    double length = 0;
    std::function<bool()> until;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) {
        SequenceRun* run = h.promise().run;
        run->current = h;
        run->wait = kind;
        run->wait_length = length;
        run->wait_start =
            kind == WaitKind::RealSeconds ? detail::sequence_real_clock() : detail::sequence_clock();
        run->wait_frame = detail::sequence_frame();
        run->until = std::move(until);
    }
    void await_resume() const noexcept {}
};

// Resumes once `seconds` of game time have passed (phase of the frame: after delayed calls).
inline WaitAwaiter wait_seconds(double seconds) {
    return {WaitKind::Seconds, seconds, {}};
}
// Resumes once `seconds` of unscaled time have passed (runs at time scale 0).
inline WaitAwaiter wait_seconds_realtime(double seconds) {
    return {WaitKind::RealSeconds, seconds, {}};
}
// Resumes in the next frame.
inline WaitAwaiter next_frame() {
    return {WaitKind::Frames, 1, {}};
}
// Resumes in the first frame at which `condition` holds (checked once per frame).
inline WaitAwaiter wait_until(std::function<bool()> condition) {
    return {WaitKind::Until, 0, std::move(condition)};
}

}  // namespace engine
