/*
 * Passes event names to one process-wide sink, which starts as an in-memory list and can be
 * replaced at run time. The sink's slot has its own mutex, held for the whole of each log call, so
 * a sink is not replaced while it is writing. The file sink turns each name into a JSON line and
 * appends it.
 */
#include "platform/analytics/Analytics.h"

#include "platform/engine/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>
#include <utility>

namespace platform {

namespace fs = std::filesystem;

namespace {

struct SinkSlot {
    std::mutex mutex;
    std::unique_ptr<AnalyticsSink> sink = std::make_unique<MemoryAnalyticsSink>();
};

SinkSlot& slot() {
    static SinkSlot s;
    return s;
}

std::int64_t unix_seconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// One JSON line. Bytes that are not UTF-8 become U+FFFD rather than failing the event.
std::string event_line(std::string_view name) {
    const nlohmann::json record = {{"event", std::string(name)}, {"time", unix_seconds()}};
    return record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace

void MemoryAnalyticsSink::log_event(std::string_view name) {
    std::lock_guard lock(mutex_);
    events_.emplace_back(name);
}

std::vector<std::string> MemoryAnalyticsSink::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

bool MemoryAnalyticsSink::contains(std::string_view name) const {
    std::lock_guard lock(mutex_);
    // Matches the whole name, case included.
    return std::find(events_.begin(), events_.end(), name) != events_.end();
}

FileAnalyticsSink::FileAnalyticsSink(std::string path) : path_(std::move(path)) {}

void FileAnalyticsSink::log_event(std::string_view name) {
    if (!append_line(event_line(name)))
        engine::log_error("analytics: could not write event \"" + std::string(name) + "\" to " + path_);
}

bool FileAnalyticsSink::append_line(const std::string& line) {
    const fs::path parent = fs::path(path_).parent_path();
    std::error_code ec;
    if (!parent.empty()) fs::create_directories(parent, ec);  // a failure shows when opening
    // Binary mode keeps the line ending as a single newline on every platform.
    std::ofstream out(path_, std::ios::binary | std::ios::app);
    if (!out) return false;
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    // Flushed before the check so that a failed write shows in the returned state.
    out.flush();
    return static_cast<bool>(out);
}

void Analytics::log_event(std::string_view name) {
    // The sink runs with this non-recursive mutex held, so it must not call back into Analytics.
    std::lock_guard lock(slot().mutex);
    slot().sink->log_event(name);
}

void Analytics::set_sink(std::unique_ptr<AnalyticsSink> sink) {
    std::lock_guard lock(slot().mutex);
    // The old sink is destroyed here, so pointers obtained earlier from sink() become invalid.
    slot().sink = sink ? std::move(sink) : std::make_unique<MemoryAnalyticsSink>();
}

AnalyticsSink* Analytics::sink() {
    std::lock_guard lock(slot().mutex);
    return slot().sink.get();
}

}  // namespace platform
