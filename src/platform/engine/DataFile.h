#pragma once
// Reading the game's data files (scenes, prefabs, clips, ad profiles, settings) as untrusted
// input: a size cap, a clear reason for every failure, and JSON parsing that never quotes the
// file's bytes, never throws and never recurses without bound.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// 64 MiB: far above any real data file, far below what would exhaust memory.
constexpr std::size_t kMaxDataFileBytes = std::size_t{64} << 20;
// Bytes reserved behind a file's text read by read_data_file (the JSON reader's look-ahead).
constexpr std::size_t kDataFilePadding = 64;
// Nesting of arrays and objects; real files stay well under 100.
constexpr int kMaxJsonDepth = 256;

// Reads the whole file. On failure returns false and sets `error` to the reason without the
// path: "no such file", "is a directory, not a file", "cannot read it (Permission denied)",
// "larger than 64 MiB", "file name too long".
bool read_data_file(const std::string& path, std::string& out, std::string& error,
                    std::size_t max_bytes = kMaxDataFileBytes);

// True when `path` names an existing file system entry; never throws (a name too long for the
// file system, a missing directory or no permission all give false).
bool path_exists(const std::string& path);

}  // namespace engine
