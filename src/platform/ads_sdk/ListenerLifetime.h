#pragma once
// Lets an SDK notice that a listener it holds a plain pointer to has been destroyed before a
// queued callback for it is due. Lives inside each listener interface; a copied listener gets a
// lifetime of its own. The SDK checks it on the thread that destroys listeners (the main thread).

#include <memory>

namespace platform::ads::detail {

class ListenerLifetime {
public:
    ListenerLifetime() : token_(std::make_shared<char>(0)) {}
    ListenerLifetime(const ListenerLifetime&) : ListenerLifetime() {}
    // An assigned listener keeps its own identity. NOLINTNEXTLINE(bugprone-unhandled-self-assignment)
    ListenerLifetime& operator=(const ListenerLifetime&) { return *this; }

    std::weak_ptr<const void> watch() const { return token_; }

private:
    std::shared_ptr<const char> token_;
};

// How the SDK reaches the lifetime inside a listener interface.
struct ListenerAccess {
    template <class Listener>
    static std::weak_ptr<const void> watch(const Listener& listener) {
        return listener.lifetime_.watch();
    }
};

}  // namespace platform::ads::detail
