#include "platform/engine/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

bool path_exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool read_data_file(const std::string& path, std::string& out, std::string& error, std::size_t max_bytes) {
    out.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int e = errno;
        if (e == ENOENT)
            error = "no such file";
        else if (e == ENAMETOOLONG)
            error = "file name too long";
        else
            error = std::string("cannot read it (") + std::strerror(e) + ")";
        return false;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        error = std::string("cannot read it (") + std::strerror(errno) + ")";
        ::close(fd);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "is a directory, not a file";
        ::close(fd);
        return false;
    }
    if (S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) > max_bytes) {
        error = "larger than " + std::to_string(max_bytes >> 20) + " MiB; not read";
        ::close(fd);
        return false;
    }
    // One read, again after a signal; on an error the message is set, the file closed, -1.
    const auto read_some = [&](char* to, std::size_t n) -> ssize_t {
        for (;;) {
            const ssize_t got = ::read(fd, to, n);
            if (got >= 0) return got;
            if (errno == EINTR) continue;
            error = std::string("cannot read it (") + std::strerror(errno) + ")";
            ::close(fd);
            out.clear();
            return -1;
        }
    };
    if (S_ISREG(st.st_mode)) {
        // Straight into the string, in as few calls as the file allows; a file that grows while
        // it is read goes on below, one that shrinks ends early.
        // Room behind the text for the JSON reader, which reads a few bytes past the end.
        out.reserve(static_cast<std::size_t>(st.st_size) + kDataFilePadding);
        out.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < out.size()) {
            const ssize_t n = read_some(out.data() + got, out.size() - got);
            if (n < 0) return false;
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        const bool short_read = got < out.size();
        out.resize(got);
        if (short_read) {
            ::close(fd);
            return true;
        }
    } else {
        // A pipe or a device: read it blocking, still under the cap.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = read_some(buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) break;
        if (out.size() + static_cast<std::size_t>(n) > max_bytes) {
            error = "larger than " + std::to_string(max_bytes >> 20) + " MiB; not read";
            ::close(fd);
            out.clear();
            return false;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

}  // namespace engine
