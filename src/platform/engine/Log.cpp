#include "platform/engine/Log.h"

#include <cstdio>

namespace engine {

Console& Console::instance() {
    static Console console;
    return console;
}

void Console::write(LogLevel level, std::string_view text) {
    if (capacity_ != 0 && lines_.size() >= capacity_) lines_.erase(lines_.begin());
    lines_.push_back({level, std::string(text)});
    if (echo_) {
        std::FILE* out = level == LogLevel::Error ? stderr : stdout;
        std::fprintf(out, "%s%.*s\n", level == LogLevel::Error ? "error: " : "",
                     static_cast<int>(text.size()), text.data());
        std::fflush(out);
    }
}

bool Console::contains(std::string_view needle, std::size_t from) const {
    for (std::size_t i = from; i < lines_.size(); ++i)
        if (lines_[i].text.find(needle) != std::string::npos) return true;
    return false;
}

}  // namespace engine
