#include "platform/web/UrlOpener.h"

#include "platform/engine/Log.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace platform {

namespace {

constexpr std::string_view kSchemes[] = {"http", "https", "market"};

bool is_control_or_space(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (x != b[i]) return false;
    }
    return true;
}

// "<scheme>://<something>" with an allowed scheme and no control characters or whitespace.
bool is_openable(std::string_view url) {
    for (char c : url)
        if (is_control_or_space(c)) return false;
    const std::size_t sep = url.find("://");
    if (sep == std::string_view::npos || sep + 3 == url.size()) return false;
    const std::string_view scheme = url.substr(0, sep);
    for (std::string_view allowed : kSchemes)
        if (equals_ignoring_case(scheme, allowed)) return true;
    return false;
}

// The address as it may appear in one console line: control bytes shown as \xNN.
std::string printable(std::string_view url) {
    std::string out;
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else {
            out += c;
        }
    }
    return out;
}

// Collects the child's exit status so it does not linger as a zombie. ECHILD (SIGCHLD ignored,
// or reaped elsewhere) ends the wait just as well.
void reap_in_background(pid_t pid) {
    try {
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) == -1 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the child stays a zombie until the game exits; opening still worked.
    }
}

// The child starts with no blocked signals, default SIGPIPE/SIGCHLD handling and no stdin.
bool spawn_xdg_open(const std::string& url) {
    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_init(&actions);
    sigset_t no_signals, defaults;
    sigemptyset(&no_signals);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attr, &no_signals);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);

    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = ::posix_spawnp(&pid, program.c_str(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        engine::log_error(std::string("open_url: could not start xdg-open: ") + std::strerror(rc));
        return false;
    }
    reap_in_background(pid);
    return true;
}

struct LauncherSlot {
    std::mutex mutex;
    UrlLauncher launcher = spawn_xdg_open;
};

LauncherSlot& launcher_slot() {
    static LauncherSlot slot;
    return slot;
}

UrlLauncher current_launcher() {
    std::lock_guard lock(launcher_slot().mutex);
    return launcher_slot().launcher;
}

bool launch(const std::string& url) {
    try {
        return current_launcher()(url);
    } catch (...) {
        return false;
    }
}

}  // namespace

bool open_url(std::string_view url) {
    if (!is_openable(url)) {
        engine::log_error("open_url: refused \"" + printable(url) +
                          "\": only http, https and market addresses are opened");
        return false;
    }
    const std::string address(url);
    if (!launch(address)) {
        engine::log_error("open_url: could not open \"" + address + "\"");
        return false;
    }
    engine::log_info("open_url: " + address);
    return true;
}

void set_url_launcher(UrlLauncher launcher) {
    std::lock_guard lock(launcher_slot().mutex);
    launcher_slot().launcher = launcher ? std::move(launcher) : UrlLauncher(spawn_xdg_open);
}

}  // namespace platform
