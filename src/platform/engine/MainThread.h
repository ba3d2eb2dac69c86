#pragma once
// Work handed to the main thread from other threads (SDK callbacks, web workers). The engine
// drains the queue once per frame, before the components' updates; post() is safe from any
// thread, drain() runs on the main thread only.

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    static MainThreadQueue& instance();

    void post(std::function<void()> work);
    // Runs everything posted before the call; work posted while draining waits for the next drain.
    void drain();
    bool empty() const;
    std::size_t size() const;  // work waiting for the next drain

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
};

}  // namespace engine
