#pragma once
// What the game's JSON reader refuses on purpose although nlohmann::json, the reference it is
// checked against, reads it: a NUL byte (nlohmann::json stops reading there), an integer that fits
// neither 64-bit type (nlohmann::json makes it a double) and nesting past the limit.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>

namespace testsupport {

// An integer outside strings that fits neither std::int64_t nor std::uint64_t.
inline bool integer_past_64_bits(const std::string& text) {
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') ++i;
            if (c == '"') in_string = false;
            continue;
        }
        if (c == '"') {
            in_string = true;
            continue;
        }
        const bool starts = (c == '-' || (c >= '0' && c <= '9')) &&
                            (i == 0 || std::strchr("0123456789.eE+-", text[i - 1]) == nullptr);
        if (!starts) continue;
        const std::size_t digits = i + (c == '-');
        std::size_t end = digits;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        if (end < text.size() && std::strchr(".eE", text[end]) != nullptr) continue;
        const char* from = text.data() + i;
        const char* to = text.data() + end;
        std::int64_t s = 0;
        std::uint64_t u = 0;
        const auto [end_s, ec_s] = std::from_chars(from, to, s);
        const auto [end_u, ec_u] = std::from_chars(from, to, u);
        const bool fits = c == '-' ? ec_s == std::errc() && end_s == to : ec_u == std::errc() && end_u == to;
        if (!fits && end > digits) return true;
        i = end - 1;
    }
    return false;
}

// The deepest nesting of brackets (strings not told apart: an over-estimate is fine here).
inline int depth_of(const std::string& text) {
    int depth = 0, deepest = 0;
    for (const char c : text) {
        if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
        if (c == ']' || c == '}') --depth;
    }
    return deepest;
}

// True when the reader may refuse `text` that nlohmann::json reads.
inline bool refused_on_purpose(const std::string& text, int max_depth) {
    return text.find('\0') != std::string::npos || integer_past_64_bits(text) || depth_of(text) > max_depth;
}

}  // namespace testsupport
