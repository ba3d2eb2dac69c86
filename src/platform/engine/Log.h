#pragma once
// Engine console: ordinary and error lines. Every line is kept in memory (for scripts and
// tests) and, when echo is on, printed (ordinary to stdout, errors to stderr). Safe to write
// from any thread (ad network callbacks log from their own thread).
//
// Some steps of the game write a fixed line at error level as a plain trace of a normal step
// (e.g. the character reaching the truck's door). They are written with `log_diagnostic`: the
// console keeps them as error lines (same level, same text, same echo) and tags them
// `diagnostic`, so a check that fails on errors (the built-in player, scripts) uses
// `real_error` and needs no list of their texts.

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
    bool diagnostic = false;  // an error-level trace of a normal step, not a fault
};

// An error line that is a fault: error level and not tagged diagnostic.
inline bool real_error(const LogLine& line) {
    return line.level == LogLevel::Error && !line.diagnostic;
}

class Console {
public:
    static Console& instance();

    void write(LogLevel level, std::string_view text, bool diagnostic = false);
    // Real error lines (see `real_error`) from index `from` on, oldest first.
    std::vector<std::string> errors(std::size_t from = 0) const;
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
// A fixed trace line of a normal step that the game writes at error level: kept and printed as
// an error line, tagged diagnostic so that nothing counts it as a fault.
inline void log_diagnostic(std::string_view text) {
    Console::instance().write(LogLevel::Error, text, true);
}

}  // namespace engine
