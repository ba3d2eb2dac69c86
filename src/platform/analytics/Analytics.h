#pragma once
// Game analytics: named events handed to one sink. Event names reach the sink exactly as given
// (spaces, ">>" separators and all); a sink never alters or rejects a name.
//
// Analytics is called from the main thread (the console it reports to is main-thread only);
// swapping the sink and logging are serialised, so a stray call from another thread cannot
// corrupt the sink's state.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void log_event(std::string_view name) = 0;
};

// Keeps every event name in the order logged. Readers may run while ad callbacks log from
// their own thread, so reads take the same lock and hand out copies.
class MemoryAnalyticsSink : public AnalyticsSink {
public:
    void log_event(std::string_view name) override;
    std::vector<std::string> events() const;
    bool contains(std::string_view name) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

// Appends one JSON line per event, {"event":"NAME","time":UNIX_SECONDS}, to `path`, creating the
// parent folders when missing. The file is opened for each event, so a file moved or deleted
// between events is recreated. A failed write logs one error line and loses that event only.
class FileAnalyticsSink : public AnalyticsSink {
public:
    explicit FileAnalyticsSink(std::string path);
    void log_event(std::string_view name) override;
    const std::string& path() const { return path_; }

private:
    bool append_line(const std::string& line);

    std::string path_;
};

class Analytics {
public:
    static void log_event(std::string_view name);
    // Null restores a fresh in-memory sink.
    static void set_sink(std::unique_ptr<AnalyticsSink> sink);
    // Never null: until a sink is set, events go to an in-memory sink.
    static AnalyticsSink* sink();
};

}  // namespace platform
