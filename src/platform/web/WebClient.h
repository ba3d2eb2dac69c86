#pragma once
// HTTP(S) GET of text and pictures off the main thread.
//
// Requests run on one worker thread that drives all transfers at once, so a slow server holds
// up only its own request. Each result is handed to the main thread through
// engine::MainThreadQueue: a request's state changes only inside a drain, never inside get_*
// and never on another thread, so game code may read it without locks and wait on done() from a
// frame-driven predicate. A failure is an error string on the request; nothing throws.

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/picture/Picture.h"

namespace platform {

// Shared state of one request. Read it on the main thread.
class WebRequest {
public:
    const std::string& url() const { return url_; }
    // Set during the main-thread drain that delivers the result.
    bool done() const { return done_; }
    // HTTP 2xx and, for a picture, decoded.
    bool ok() const { return done_ && error_.empty(); }
    // Empty when ok. Otherwise one of: "network error: <reason>", "timed out", "http <status>",
    // "too large", "not a picture", "cancelled", "unsupported address: <url>".
    const std::string& error() const { return error_; }
    // The HTTP status of the final response; 0 when none arrived.
    long status() const { return status_; }
    // Body of a text request (also for a non-2xx answer); empty for pictures.
    const std::string& text() const { return text_; }
    const Picture& picture() const { return picture_; }

private:
    friend class WebClient;
    friend struct WebJob;
    explicit WebRequest(std::string url) : url_(std::move(url)) {}

    std::string url_;
    bool done_ = false;
    std::string error_;
    long status_ = 0;
    std::string text_;
    Picture picture_;
};

class WebClient {
public:
    static constexpr std::size_t kDefaultMaxBytes = 4u << 20;
    static constexpr double kDefaultTimeoutSeconds = 10.0;
    static constexpr int kMaxRedirects = 5;

    static WebClient& instance();
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // Only http:// and https:// addresses are fetched (redirects too, at most kMaxRedirects);
    // any other address completes with an error at the next drain, without touching the network.
    std::shared_ptr<WebRequest> get_text(std::string url);
    // Decoded to RGBA8 (see picture/Picture.h). A body that is not a whole PNG or JPEG is "not a
    // picture"; one whose decoded size would pass kMaxPicturePixels is "too large".
    std::shared_ptr<WebRequest> get_picture(std::string url);

    static constexpr long long kMaxPicturePixels = 4096LL * 4096LL;

    // Applies to requests made afterwards. A body longer than `max_bytes` fails "too large";
    // a request (connecting included) taking longer than `timeout_seconds` fails "timed out".
    // 0 (or a non-positive time-out) restores the default.
    void set_limits(std::size_t max_bytes, double timeout_seconds);

    // Stops the worker and waits for it. Queued and running requests complete with "cancelled"
    // at the next drain. A later request starts the worker again.
    void shutdown();

    // Requests asked for since the program started, fetchable or not.
    std::size_t requests_made() const { return requests_made_.load(); }

private:
    struct Impl;
    WebClient();
    std::shared_ptr<WebRequest> start(std::string url, bool picture);

    std::unique_ptr<Impl> impl_;
    std::atomic<std::size_t> requests_made_{0};
};

}  // namespace platform
