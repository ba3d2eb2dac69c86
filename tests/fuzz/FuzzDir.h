/*
 * Turns fuzz input into files for code that reads from a path. The directory is made at the first
 * scratch() call.
 */
#pragma once
// A scratch directory per fuzzing process, removed at exit.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace fuzz {

inline const std::filesystem::path& scratch() {
    struct Dir {
        std::filesystem::path path;
        Dir() {
            const std::filesystem::path base =
                std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
            // The process id keeps parallel fuzzing processes out of each other's files.
            path = base / ("hh_fuzz_" + std::to_string(::getpid()));
            std::filesystem::create_directories(path);
        }
        ~Dir() {
            // With an error code, a failed removal does not throw out of the destructor.
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static Dir dir;
    return dir.path;
}

inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
    // Makes missing parent directories first, since opening a file does not create them.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace fuzz
