#pragma once
// Readable names for the cases of parameterised tests: a row's own words instead of "/0".

#include <cctype>
#include <string>
#include <string_view>

namespace testsupport {

// `text` as a test name: letters and digits kept, every other run of characters one '_', and
// never empty ("" -> "none").
inline std::string case_name(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            out += c;
        } else if (!out.empty() && out.back() != '_') {
            out += '_';
        }
    }
    while (!out.empty() && out.back() == '_') out.pop_back();
    return out.empty() ? "none" : out;
}

}  // namespace testsupport
