/*
 * Reads the whole file first, then cuts it at each '\n', so a caller gets either every line or
 * none and a reason.
 */
#include "app/LineFile.h"

#include "platform/engine/DataFile.h"

namespace app {

bool read_lines(const std::string& path, std::size_t max_bytes, std::size_t max_line,
                std::vector<std::string>& lines, std::string& error) {
    lines.clear();
    std::string text;
    if (!engine::read_data_file(path, text, error, max_bytes)) return false;
    // A closing '\n' adds no extra line, but blank lines inside are kept: "a\n\nb\n" gives "a", ""
    // and "b".
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (end - at > max_line) {
            error = "line " + std::to_string(lines.size() + 1) + " is longer than " +
                    std::to_string(max_line) + " bytes";
            lines.clear();
            return false;
        }
        lines.emplace_back(text, at, end - at);
        at = end + 1;
    }
    return true;
}

}  // namespace app
