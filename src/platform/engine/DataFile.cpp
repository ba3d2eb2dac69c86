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
    // stat follows symbolic links, so a link whose target is gone counts as absent, while a
    // directory counts as present.
    return ::stat(path.c_str(), &st) == 0;
}

namespace {

std::string read_failure(int e) {
    return std::string("cannot read it (") + std::strerror(e) + ")";
}

std::string too_large(std::size_t max_bytes) {
    return "larger than " + std::to_string(max_bytes >> 20) + " MiB; not read";
}

// A file descriptor, closed when it goes.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// One read, again after a signal; -1 with the message set on an error.
ssize_t read_some(int fd, char* to, std::size_t n, std::string& error) {
    for (;;) {
        const ssize_t got = ::read(fd, to, n);
        if (got >= 0) return got;
        if (errno == EINTR) continue;
        error = read_failure(errno);
        return -1;
    }
}

// Opens `path` for reading and says what it is; false with the message set when it is missing,
// a directory or over the cap.
bool open_data_file(const std::string& path, std::size_t max_bytes, int& fd, struct stat& st,
                    std::string& error) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int e = errno;
        if (e == ENOENT)
            error = "no such file";
        else if (e == ENAMETOOLONG)
            error = "file name too long";
        else
            error = read_failure(e);
        return false;
    }
    if (::fstat(fd, &st) != 0) {
        error = read_failure(errno);
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        error = "is a directory, not a file";
        return false;
    }
    if (S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) > max_bytes) {
        error = too_large(max_bytes);
        return false;
    }
    return true;
}

// A regular file of `size` bytes straight into the string, in as few calls as the file allows;
// `all` is false when it ended early (it shrank while it was read).
bool read_regular(int fd, std::size_t size, std::string& out, std::string& error, bool& all) {
    // Room behind the text for the JSON reader, which reads a few bytes past the end.
    out.reserve(size + kDataFilePadding);
    out.resize(size);
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = read_some(fd, out.data() + got, out.size() - got, error);
        if (n < 0) return false;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    all = got == out.size();
    out.resize(got);
    return true;
}

// What is left to read, appended to `out`, under the cap.
bool read_rest(int fd, std::size_t max_bytes, std::string& out, std::string& error) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = read_some(fd, buffer, sizeof buffer, error);
        if (n < 0) return false;
        if (n == 0) return true;
        if (out.size() + static_cast<std::size_t>(n) > max_bytes) {
            error = too_large(max_bytes);
            return false;
        }
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

bool read_data_file(const std::string& path, std::string& out, std::string& error, std::size_t max_bytes) {
    out.clear();
    int fd = -1;
    struct stat st;
    const bool opened = open_data_file(path, max_bytes, fd, st, error);
    const OpenFile file(fd);
    if (!opened) return false;
    if (S_ISREG(st.st_mode)) {
        // A file that grows while it is read goes on below, one that shrinks ends early.
        bool all = false;
        if (!read_regular(fd, static_cast<std::size_t>(st.st_size), out, error, all)) {
            out.clear();
            return false;
        }
        if (!all) return true;
    } else {
        // A pipe or a device: read it blocking, still under the cap.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    if (read_rest(fd, max_bytes, out, error)) return true;
    out.clear();
    return false;
}

}  // namespace engine
