/*
 * Answers HTTP requests on the loopback interface from a fixed table of responses. The constructor
 * opens the port and starts an acceptor thread, which gives each connection a thread of its own
 * running serve(): read the path, count it, look up the response, wait, send, close. Each wait is
 * cut into short steps that look at stop_, so stop() can join the threads soon after setting it.
 * Check running() before use, since a failed set-up is reported in no other way.
 */
#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for tests that download: canned responses by request path
// (404 for any other path), an optional delay before answering, and a count of requests per path.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

using namespace std::chrono_literals;

// The bytes of raw go out unchecked, so a test can also describe a malformed or truncated
// response.
struct Canned {
    std::string raw;                     // the whole response, headers and body
    std::chrono::milliseconds delay{0};  // before anything is sent
};

// Each line in headers must bring its own CRLF, as redirect_to() does, because the next header is
// appended directly. Without a length, the client learns where the body ends from the connection
// closing.
inline std::string http_response(int status, const std::string& reason, const std::string& body,
                                 const std::string& headers = "", bool with_length = true) {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\n" + headers;
    if (with_length) out += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    return out + "Connection: close\r\n\r\n" + body;
}

inline std::string redirect_to(const std::string& location) {
    return http_response(302, "Found", "", "Location: " + location + "\r\n");
}

// Serves canned responses by request path, one thread per connection; unknown paths get 404.
class LocalHttpServer {
public:
    explicit LocalHttpServer(std::map<std::string, Canned> routes) : routes_(std::move(routes)) {
        listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 asks the system for a free port; getsockname() below reads back which one it
        // gave.
        addr.sin_port = 0;
        socklen_t len = sizeof addr;
        // A failure at any step returns with port_ still 0 and no acceptor thread.
        if (listen_fd_ < 0 || ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            ::listen(listen_fd_, 16) != 0 ||
            ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
            return;
        port_ = ntohs(addr.sin_port);
        acceptor_ = std::thread([this] { accept_loop(); });
    }
    ~LocalHttpServer() { stop(); }

    // Closes the port; later requests fail to connect.
    void stop() {
        // The order matters: once the acceptor is joined nothing can add to connections_, so the
        // loop can walk it, and the socket is closed only when no thread polls it. A second call,
        // such as the destructor's after an explicit stop(), finds nothing left to do.
        stop_ = true;
        if (acceptor_.joinable()) acceptor_.join();
        for (std::thread& t : connections_) t.join();
        connections_.clear();
        if (listen_fd_ >= 0) ::close(listen_fd_);
        listen_fd_ = -1;
    }
    bool running() const { return port_ != 0; }
    int port() const { return port_; }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Requests are counted before the delay, so one still waiting for its answer is included. An
    // unknown path gives 0.
    int hits(const std::string& path) {
        std::lock_guard lock(mutex_);
        return hits_[path];
    }

private:
    void accept_loop() {
        while (!stop_) {
            pollfd p{listen_fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int fd = ::accept(listen_fd_, nullptr, nullptr);
            if (fd < 0) continue;
            connections_.emplace_back([this, fd] { serve(fd); });
        }
    }

    std::string read_request_path(int fd) {
        std::string request;
        char buffer[4096];
        while (!stop_ && request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return {};
            request.append(buffer, static_cast<std::size_t>(n));
        }
        // For "GET /a.bin HTTP/1.1" the spaces are at 3 and 10, so six characters from 4 are
        // taken: "/a.bin". A query string stays part of the path.
        const std::size_t start = request.find(' ');
        const std::size_t end = request.find(' ', start + 1);
        if (start == std::string::npos || end == std::string::npos) return {};
        return request.substr(start + 1, end - start - 1);
    }

    void serve(int fd) {
        const std::string path = read_request_path(fd);
        Canned canned{http_response(404, "Not Found", "no route")};
        {
            std::lock_guard lock(mutex_);
            ++hits_[path];
            // Copied under the lock, so the delay and the sending below run without it and don't
            // hold up other connections.
            if (auto it = routes_.find(path); it != routes_.end()) canned = it->second;
        }
        // Rounds up to whole steps: a 25 ms delay sleeps three times, 30 ms.
        for (auto waited = 0ms; waited < canned.delay && !stop_; waited += 10ms)
            std::this_thread::sleep_for(10ms);
        for (std::size_t sent = 0; !stop_ && sent < canned.raw.size();) {
            // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client
            // that has hung up into an error return instead of a SIGPIPE that would end the test
            // program.
            const ssize_t n = ::send(fd, canned.raw.data() + sent, canned.raw.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<std::size_t>(n);
        }
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
    }

    std::map<std::string, Canned> routes_;
    int listen_fd_ = -1;
    int port_ = 0;
    // Atomic because the acceptor and the connection threads read it while stop() writes it.
    std::atomic<bool> stop_{false};
    std::thread acceptor_;
    std::vector<std::thread> connections_;  // touched by the acceptor only until it is joined
    std::mutex mutex_;
    std::map<std::string, int> hits_;
};

}  // namespace testsupport
