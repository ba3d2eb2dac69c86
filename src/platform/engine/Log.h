#pragma once
// Engine console: ordinary and error lines. Every line is kept in memory (for scripts and
// tests) and, when echo is on, printed (ordinary to stdout, errors to stderr).

#include <cstddef>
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
    const std::vector<LogLine>& lines() const { return lines_; }
    // True when any kept line (from index `from` on) contains `needle`.
    bool contains(std::string_view needle, std::size_t from = 0) const;
    std::size_t size() const { return lines_.size(); }
    void clear() { lines_.clear(); }
    void set_echo(bool echo) { echo_ = echo; }
    // Lines kept at most; the oldest go first. 0 keeps everything.
    void set_capacity(std::size_t max_lines) { capacity_ = max_lines; }

private:
    std::vector<LogLine> lines_;
    bool echo_ = false;
    std::size_t capacity_ = 0;
};

inline void log_info(std::string_view text) { Console::instance().write(LogLevel::Info, text); }
inline void log_error(std::string_view text) { Console::instance().write(LogLevel::Error, text); }

}  // namespace engine
