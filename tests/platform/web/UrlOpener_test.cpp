/*
 * Checks which addresses open_url accepts, what it logs and how it starts the external program.
 * The fixture swaps in a launcher that records the address and returns a chosen result, so its
 * tests open nothing. The last test puts the default launcher back and lets it run a script named
 * xdg-open from a temporary directory. The launcher, the console and PATH are shared by the whole
 * process, so tests restore what they change or count from a starting point.
 */
#include "platform/web/UrlOpener.h"

#include "platform/engine/Log.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using platform::open_url;
using platform::set_url_launcher;

namespace {

const std::string kRefusedTail = "\": only http, https and market addresses are opened";

struct UrlCase {
    std::string url;
    bool allowed;
};

// Schemes match in any letter case, but spaces, control characters and an empty host are refused.
// The last entry passes its length, 25 (19 characters, the NUL and 5 more), because a plain
// literal would end at the NUL.
const UrlCase kCases[] = {
    {"http://example.com", true},
    {"https://example.com/path?q=1&r=2#frag", true},
    {"HTTPS://EXAMPLE.COM", true},
    {"market://details?id=com.example.game", true},
    {"Market://details?id=x", true},
    {"ftp://example.com/file", false},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"intent://scan/#Intent;scheme=zxing;end", false},
    {"httpx://example.com", false},
    {"http:/example.com", false},
    {"http:example.com", false},
    {"https://", false},
    {"example.com", false},
    {"", false},
    {" https://example.com", false},
    {"https://exa mple.com", false},
    {"https://example.com\n", false},
    {"https://example.com\t", false},
    {"https://exam\x7fple.com", false},
    {std::string("https://example.com\0.evil", 25), false},
};

class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        set_url_launcher([this](const std::string& url) {
            launched_.push_back(url);
            return launcher_result_;
        });
    }
    // The launcher captures this fixture, so it must be removed before the fixture is gone.
    void TearDown() override { set_url_launcher(nullptr); }

    std::vector<std::string> launched_;
    bool launcher_result_ = true;
};

TEST_F(UrlOpenerTest, OpensOnlyAllowedSchemesAndLogsEachOutcome) {
    auto& console = engine::Console::instance();
    for (const UrlCase& c : kCases) {
        SCOPED_TRACE("url: " + c.url);
        launched_.clear();
        // Earlier lines stay in the console, so the test compares sizes: each call must add
        // exactly one line.
        const std::size_t start = console.size();
        EXPECT_EQ(open_url(c.url), c.allowed);
        ASSERT_EQ(console.size(), start + 1);
        const engine::LogLine line = console.lines().back();
        if (c.allowed) {
            EXPECT_EQ(launched_, std::vector<std::string>{c.url});
            EXPECT_EQ(line.level, engine::LogLevel::Info);
            EXPECT_EQ(line.text, "open_url: " + c.url);
        } else {
            EXPECT_TRUE(launched_.empty());
            EXPECT_EQ(line.level, engine::LogLevel::Error);
            EXPECT_EQ(line.text.rfind("open_url: refused \"", 0), 0u) << line.text;
            EXPECT_TRUE(line.text.ends_with(kRefusedTail)) << line.text;
            EXPECT_EQ(line.text.find('\n'), std::string::npos) << "a refusal is one console line";
        }
    }
}

TEST_F(UrlOpenerTest, RefusalLineQuotesTheAddressVerbatim) {
    EXPECT_FALSE(open_url("ftp://example.com/a b"));
    EXPECT_EQ(
        engine::Console::instance().lines().back().text,
        "open_url: refused \"ftp://example.com/a b\": only http, https and market addresses are opened");
}

TEST_F(UrlOpenerTest, LauncherFailureIsReportedAndReturnsFalse) {
    launcher_result_ = false;
    const std::size_t start = engine::Console::instance().size();
    EXPECT_FALSE(open_url("https://example.com"));
    // The launcher was called once, so the false result comes from the launcher and not from a
    // refusal.
    EXPECT_EQ(launched_.size(), 1u);
    EXPECT_FALSE(engine::Console::instance().contains("open_url: https://example.com", start));
    EXPECT_TRUE(engine::Console::instance().contains("could not open \"https://example.com\"", start));
}

// The default launcher, with a stand-in xdg-open first on PATH that records its arguments after
// a pause: the address must arrive as one untouched argument (no shell), and open_url must
// return before the child finishes.
TEST(UrlOpenerDefaultLauncher, SpawnsXdgOpenWithoutShellAndWithoutWaiting) {
    const fs::path dir = fs::temp_directory_path() / ("hh_xdg_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path out = dir / "args.txt";
    {
        std::ofstream script(dir / "xdg-open");
        // The script writes to a .tmp file and renames it at the end, so args.txt appears only
        // when complete and the wait below can't lead to reading half a file.
        script << "#!/bin/sh\nsleep 1\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > \"" << out.string()
               << ".tmp\"\nmv \"" << out.string() << ".tmp\" \"" << out.string() << "\"\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    const char* old_path = std::getenv("PATH");
    // A copy is kept because setenv may invalidate the pointer that getenv returned.
    const std::string saved_path = old_path ? old_path : "";
    ::setenv("PATH", (dir.string() + ":/usr/bin:/bin").c_str(), 1);
    set_url_launcher(nullptr);

    // The address is full of characters a shell would expand or split on, but has no space, which
    // would be refused before launch.
    const std::string url = "https://example.com/a;id$(id)`id`&b='c'|\"$HOME\"*";
    const auto start = std::chrono::steady_clock::now();
    const bool opened = open_url(url);
    const auto took = std::chrono::steady_clock::now() - start;
    ::setenv("PATH", saved_path.c_str(), 1);

    ASSERT_TRUE(opened) << engine::Console::instance().lines().back().text;
    // The script sleeps for 1 s, so a call that took under 500 ms can't have waited for it.
    EXPECT_LT(took, std::chrono::milliseconds(500)) << "open_url waited for the child";
    testsupport::wait_until([&] { return fs::exists(out); });
    std::ifstream in(out);
    std::stringstream args;
    args << in.rdbuf();
    // Each argument is printed in its own brackets, so an address split in two would give two
    // pairs.
    EXPECT_EQ(args.str(), "[" + url + "]");
    fs::remove_all(dir);
}

}  // namespace
