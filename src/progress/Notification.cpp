/*
 * Keeps callbacks in a vector in subscription order, each paired with a token counted up from 1,
 * so removal and the check during a raise both search by token.
 */
#include "progress/Notification.h"

#include <algorithm>

Notification::Token Notification::subscribe(Callback callback) {
    const Token token = next_++;
    callbacks_.emplace_back(token, std::move(callback));
    return token;
}

void Notification::unsubscribe(Token token) {
    std::erase_if(callbacks_, [token](const auto& entry) { return entry.first == token; });
}

bool Notification::subscribed(Token token) const {
    return std::any_of(callbacks_.begin(), callbacks_.end(),
                       [token](const auto& entry) { return entry.first == token; });
}

void Notification::raise() const {
    // A copy: a callback may subscribe or unsubscribe (a display disabled by another's update).
    const auto snapshot = callbacks_;
    // Entries removed during this raise are still in the copy, so each token is looked up in the
    // live list just before its call.
    for (const auto& [token, callback] : snapshot)
        if (subscribed(token) && callback) callback();
}
