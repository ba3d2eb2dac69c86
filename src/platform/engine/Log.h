#pragma once
// Engine console: ordinary and error lines. Every line is kept in memory (for scripts and
// tests) and, when echo is on, printed (ordinary to stdout, errors to stderr). Safe to write
// from any thread (ad network callbacks log from their own thread).

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Console {
public:
    static Console& instance();

    void write(LogLevel level, std::string_view text);
    // A copy: other threads may be writing.
    std::vector<LogLine> lines() const;
    // True when any kept line (from index `from` on) contains `needle`.
    bool contains(std::string_view needle, std::size_t from = 0) const;
    // Lines written so far (also counting lines dropped by the capacity), for `from` above.
    std::size_t size() const;
    void clear();
    void set_echo(bool echo);
    // Lines kept at most; the oldest go first. 0 keeps everything.
    void set_capacity(std::size_t max_lines);

private:
    mutable std::mutex mutex_;
    std::size_t dropped_ = 0;
    std::vector<LogLine> lines_;
    bool echo_ = false;
    std::size_t capacity_ = 0;
};

inline void log_info(std::string_view text) {
    Console::instance().write(LogLevel::Info, text);
}
inline void log_error(std::string_view text) {
    Console::instance().write(LogLevel::Error, text);
}

}  // namespace engine
