#pragma once
// An event slot on an ad object, used like a std::function member:
//     ad->OnAdPaid = [](platform::ads::AdValue value) { ... };
// The SDK raises events on its callback thread while the game may be assigning handlers on the
// main thread, so assigning and raising are serialised. Handlers run outside that lock: a handler
// may reassign or clear its own event.

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace platform::ads {

template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(const Args&...)>;

    AdEvent() = default;
    AdEvent(const AdEvent&) = delete;
    AdEvent& operator=(const AdEvent&) = delete;

    // Replaces every handler; an empty function clears the event.
    AdEvent& operator=(Handler handler) {
        std::lock_guard lock(mutex_);
        handlers_.clear();
        if (handler) handlers_.push_back(std::move(handler));
        return *this;
    }
    // Adds a handler after the ones already set.
    AdEvent& operator+=(Handler handler) {
        std::lock_guard lock(mutex_);
        if (handler) handlers_.push_back(std::move(handler));
        return *this;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        handlers_.clear();
    }
    bool empty() const {
        std::lock_guard lock(mutex_);
        return handlers_.empty();
    }

    // Runs the handlers set at the moment of the call, in the order they were set. Raised by the SDK.
    void operator()(const Args&... args) const {
        std::vector<Handler> current;
        {
            std::lock_guard lock(mutex_);
            current = handlers_;
        }
        for (const Handler& handler : current) handler(args...);
    }

private:
    mutable std::mutex mutex_;
    std::vector<Handler> handlers_;
};

}  // namespace platform::ads
