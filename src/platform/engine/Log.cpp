/*
 * Keeps the run's log lines in one list behind a mutex and, when echo is on, prints them. Readers
 * address lines by a running index that also counts removed lines, so an index taken from size()
 * keeps its meaning after lines are dropped or cleared.
 */
#include "platform/engine/Log.h"

#include <cstdio>

namespace engine {

Console& Console::instance() {
    static Console console;
    return console;
}

void Console::write(LogLevel level, std::string_view text, bool diagnostic) {
    std::lock_guard lock(mutex_);
    if (capacity_ != 0 && lines_.size() >= capacity_) {
        lines_.erase(lines_.begin());
        ++dropped_;
    }
    lines_.push_back({level, std::string(text), diagnostic});
    if (echo_) {
        std::FILE* out = level == LogLevel::Error ? stderr : stdout;
        // The length is passed because a string_view need not end in a zero. Printing under the
        // lock keeps lines from different threads in list order.
        std::fprintf(out, "%s%.*s\n", level == LogLevel::Error ? "error: " : "",
                     static_cast<int>(text.size()), text.data());
        std::fflush(out);
    }
}

bool Console::contains(std::string_view needle, std::size_t from) const {
    std::lock_guard lock(mutex_);
    // Turns the running index into a position: with 10 dropped, 12 starts at 2, and 4 starts at 0.
    for (std::size_t i = from > dropped_ ? from - dropped_ : 0; i < lines_.size(); ++i)
        if (lines_[i].text.find(needle) != std::string::npos) return true;
    return false;
}

std::vector<std::string> Console::errors(std::size_t from) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (std::size_t i = from > dropped_ ? from - dropped_ : 0; i < lines_.size(); ++i)
        if (real_error(lines_[i])) out.push_back(lines_[i].text);
    return out;
}

std::vector<LogLine> Console::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::size_t Console::size() const {
    std::lock_guard lock(mutex_);
    return dropped_ + lines_.size();
}

void Console::clear() {
    std::lock_guard lock(mutex_);
    // The count moves on instead of restarting, so indices taken earlier stay valid.
    dropped_ += lines_.size();
    lines_.clear();
}

void Console::set_echo(bool echo) {
    std::lock_guard lock(mutex_);
    echo_ = echo;
}

void Console::set_capacity(std::size_t max_lines) {
    std::lock_guard lock(mutex_);
    capacity_ = max_lines;
}

}  // namespace engine
