/*
 * Checks that event names pass through Analytics unchanged, whichever sink is installed. Analytics
 * holds one global sink: log_event goes to it, set_sink replaces it, and a null sink brings back
 * an empty in-memory one. The fixture relies on that to isolate tests, resetting the sink before
 * and after each. The file sink is tested by reading its JSON lines back, and its failures through
 * the engine console.
 */
#include "platform/analytics/Analytics.h"

#include "platform/engine/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::Analytics;
using platform::FileAnalyticsSink;
using platform::MemoryAnalyticsSink;

namespace {

// Names as game code writes them; each must arrive byte for byte.
const std::vector<std::string> kNames = {
    "level_start",
    "Menu >> Garage >> Buy",
    "truck \"Big Moo\" unlocked",
    "path\\with\\backslashes",
    "tab\there and newline\nthere",
    "vaca \xC3\xA1 \xE2\x86\x92 \xF0\x9F\x90\x84",
    "",
};

// Whole seconds, the same unit as the "time" field, so that the two can be compared directly.
std::int64_t now_seconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Splits on raw newline bytes. A name that contains a newline still takes one line here, because
// JSON escapes it.
std::vector<std::string> read_lines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together give each test its own folder, even when several test
        // processes run at once.
        dir_ = fs::temp_directory_path() / ("hh_analytics_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        Analytics::set_sink(nullptr);
    }
    void TearDown() override {
        // Lets go of a file sink before its folder is deleted.
        Analytics::set_sink(nullptr);
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(AnalyticsTest, DefaultSinkKeepsNamesUnchangedAndInOrder) {
    auto* memory = dynamic_cast<MemoryAnalyticsSink*>(Analytics::sink());
    ASSERT_NE(memory, nullptr) << "without a sink set, events must go to memory";
    for (const std::string& name : kNames) Analytics::log_event(name);
    EXPECT_EQ(memory->events(), kNames);
    EXPECT_TRUE(memory->contains("Menu >> Garage >> Buy"));
    // A prefix of a logged name must not match: contains compares whole names.
    EXPECT_FALSE(memory->contains("Menu >> Garage"));
}

TEST_F(AnalyticsTest, SetSinkRedirectsEventsAndNullRestoresMemory) {
    auto first = std::make_unique<MemoryAnalyticsSink>();
    // Kept because the test gives up ownership on the next line. The pointer is good only while
    // this sink is installed, so it is not used after set_sink(nullptr).
    MemoryAnalyticsSink* first_ptr = first.get();
    Analytics::set_sink(std::move(first));
    EXPECT_EQ(Analytics::sink(), first_ptr);
    Analytics::log_event("a >> b");
    EXPECT_EQ(first_ptr->events(), std::vector<std::string>{"a >> b"});

    Analytics::set_sink(nullptr);
    auto* fresh = dynamic_cast<MemoryAnalyticsSink*>(Analytics::sink());
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->events().empty());
    Analytics::log_event("after");
    EXPECT_EQ(fresh->events(), std::vector<std::string>{"after"});
}

TEST_F(AnalyticsTest, FileSinkAppendsOneJsonLinePerEvent) {
    // Neither folder exists yet, so the sink has to create both.
    const fs::path path = dir_ / "nested" / "deeper" / "events.jsonl";
    // Taken before the first event and again after the last, so each recorded time must lie
    // between the two, ends included.
    const std::int64_t before = now_seconds();
    Analytics::set_sink(std::make_unique<FileAnalyticsSink>(path.string()));
    for (const std::string& name : kNames) Analytics::log_event(name);
    Analytics::log_event("bad utf-8 \xFF\xFE end");  // must not throw or drop the line
    const std::int64_t after = now_seconds();

    const std::vector<std::string> lines = read_lines(path);
    // Seven names plus the invalid one make eight lines. The loop compares the first seven with
    // kNames; the eighth is checked after it.
    ASSERT_EQ(lines.size(), kNames.size() + 1);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        const auto record = nlohmann::json::parse(lines[i], nullptr, /*allow_exceptions=*/false);
        ASSERT_TRUE(record.is_object());
        EXPECT_EQ(record.size(), 2u);
        ASSERT_TRUE(record["time"].is_number_integer());
        EXPECT_GE(record["time"].get<std::int64_t>(), before);
        EXPECT_LE(record["time"].get<std::int64_t>(), after);
        ASSERT_TRUE(record["event"].is_string());
        if (i < kNames.size()) {
            EXPECT_EQ(record["event"].get<std::string>(), kNames[i]);
        }
    }
    // Each of the two invalid bytes, FF and FE, becomes one replacement character, EF BF BD in
    // UTF-8.
    EXPECT_EQ(nlohmann::json::parse(lines.back())["event"], "bad utf-8 \xEF\xBF\xBD\xEF\xBF\xBD end");

    // A second sink on the same file appends rather than truncating.
    FileAnalyticsSink again(path.string());
    again.log_event("third session");
    EXPECT_EQ(read_lines(path).size(), kNames.size() + 2);
}

TEST_F(AnalyticsTest, FileSinkWriteFailureIsOneErrorLinePerEvent) {
    fs::create_directories(dir_);
    // A regular file stands where the path needs a folder, so opening the log must fail.
    std::ofstream(dir_ / "blocker") << "a file where a folder should be";
    const std::string path = (dir_ / "blocker" / "events.jsonl").string();
    FileAnalyticsSink sink(path);

    auto& console = engine::Console::instance();
    // The console is shared by the whole process, so the test counts from its current size, not
    // from zero.
    const std::size_t start = console.size();
    sink.log_event("lost one");
    ASSERT_EQ(console.size(), start + 1);
    EXPECT_EQ(console.lines().back().level, engine::LogLevel::Error);
    EXPECT_NE(console.lines().back().text.find(path), std::string::npos);
    EXPECT_NE(console.lines().back().text.find("lost one"), std::string::npos);
    sink.log_event("lost two");
    EXPECT_EQ(console.size(), start + 2);
}

}  // namespace
