#include "platform/engine/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

namespace {

std::string line_and_column(std::string_view text, std::size_t offset) {
    if (offset > text.size()) offset = text.size();
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The offset where nesting first goes past `max_depth`, or npos. Strings (and comments when
// allowed) are skipped so their brackets do not count.
std::size_t too_deep_at(std::string_view text, bool comments, int max_depth) {
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i < text.size() && text[i] != '\n') ++i;
        } else if (comments && c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const std::size_t end = text.find("*/", i + 2);
            if (end == std::string_view::npos) return std::string_view::npos;  // the parser reports it
            i = end + 1;
        } else if (c == '[' || c == '{') {
            if (++depth > max_depth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

// Learns where and why a document failed, without the parser's text (which quotes the input).
struct ErrorFinder : nlohmann::json_sax<nlohmann::json> {
    std::size_t position = 0;
    int id = 0;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t pos, const std::string&, const nlohmann::detail::exception& ex) override {
        position = pos;
        id = ex.id;
        return false;
    }
};

}  // namespace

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

bool parse_json(std::string_view text, nlohmann::json& out, std::string& error, bool comments,
                int max_depth) {
    if (const std::size_t at = too_deep_at(text, comments, max_depth); at != std::string_view::npos) {
        error =
            "nested deeper than " + std::to_string(max_depth) + " levels (" + line_and_column(text, at) + ")";
        return false;
    }
    out = nlohmann::json::parse(text, nullptr, false, comments);
    if (!out.is_discarded()) return true;
    out = nlohmann::json();
    ErrorFinder finder;
    nlohmann::json::sax_parse(text, &finder, nlohmann::json::input_format_t::json, true, comments);
    // Positions count characters read; the offending one is the last read.
    const std::size_t offset = finder.position > 0 ? finder.position - 1 : 0;
    const char* why = finder.id == 406 ? "number out of range" : "syntax error";
    error = "not valid JSON (" + line_and_column(text, offset) + ": " + why + ")";
    return false;
}

}  // namespace engine
