#pragma once
// Waiting in a timed sequence for a web request to complete.
//
// The wait holds only a plain pointer; the sequence keeps the request alive in a local. g++ 12
// destroys a capturing lambda written inside a co_await expression twice, so a lambda that
// captures the request's shared_ptr there gives up one reference too many and frees the request
// while it is still in use.

#include <memory>

#include "platform/engine/Sequence.h"
#include "platform/web/WebClient.h"

inline engine::WaitAwaiter wait_for_download(const std::shared_ptr<platform::WebRequest>& request) {
    return engine::wait_until([r = request.get()] { return r->done(); });
}
