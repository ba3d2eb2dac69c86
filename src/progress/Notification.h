#pragma once
// A process-wide list of parameterless callbacks, raised in subscription order.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class Notification {
public:
    using Callback = std::function<void()>;
    // 0 never names a subscription.
    using Token = std::uint64_t;

    // Adds `callback` after every callback already subscribed.
    Token subscribe(Callback callback);
    // Removes the subscription; unknown tokens (and 0) are ignored.
    void unsubscribe(Token token);
    // Calls every subscribed callback in subscription order. A callback removed while the list
    // runs is not called afterwards; one added while it runs waits for the next raise.
    void raise() const;
    bool empty() const { return callbacks_.empty(); }
    std::size_t size() const { return callbacks_.size(); }

private:
    bool subscribed(Token token) const;

    std::vector<std::pair<Token, Callback>> callbacks_;
    Token next_ = 1;
};
