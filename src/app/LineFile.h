#pragma once
// Text files of lines the player or a tool hands the game (scenario scripts, recordings, lists
// of levels): read whole under a size cap, with a cap on each line, as untrusted input.

#include <cstddef>
#include <string>
#include <vector>

namespace app {

// Reads `path` into `lines` (without their '\n'; a '\r' before it stays). On failure returns
// false and sets `error` to the reason without the path: "is a directory, not a file", "no such
// file", "larger than 4 MiB; not read", "line 3 is longer than 65536 bytes".
bool read_lines(const std::string& path, std::size_t max_bytes, std::size_t max_line,
                std::vector<std::string>& lines, std::string& error);

}  // namespace app
