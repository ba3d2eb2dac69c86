/*
 * Checks the settings store, the platform facts read from it, the random generator and the quit
 * request. These are static state shared by the process, so the settings and quit tests reset what
 * they use both before and after. Console lines from earlier tests stay in the list too, so the
 * settings-file test notes where its own begin.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/Log.h"
#include "platform/engine/Platform.h"
#include "platform/engine/Registry.h"

using namespace engine;

namespace {

TEST(Platform, SettingsSupplyIdentityAndReachability) {
    Settings::clear();
    EXPECT_EQ(Platform::name(), "LinuxPlayer");  // the real OS when no setting names one
    Settings::set("platform", "Android");
    Settings::set("application.identifier", "com.example.trucks");
    EXPECT_EQ(Platform::name(), "Android");
    EXPECT_EQ(Platform::identifier(), "com.example.trucks");

    Registry reg;
    register_platform_globals(reg);
    const GlobalInfo* reach = reg.find_global("Platform.reachability");
    ASSERT_NE(reach, nullptr);
    // set() answers with an error text; an empty one means the value was taken.
    EXPECT_EQ(reach->set(Json("NotReachable")), "");
    EXPECT_EQ(Platform::reachability(), NetworkReachability::NotReachable);
    EXPECT_NE(reach->set(Json("Wifi")), "");  // unknown names are refused, the value stays
    EXPECT_EQ(reach->get(), Json("NotReachable"));
    // Reachability was changed through its setter, so it is set again here for the tests that
    // follow.
    Platform::set_reachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    Settings::clear();
}

// An address of the wrong type is reported and left empty, so its feature is off instead of
// falling back to the built-in address; other wrong types keep the built-in value. Echoed keys
// are cut short.
TEST(Platform, ASettingsFileOfWrongTypesIsReportedWithoutEchoingItWhole) {
    Settings::clear();
    const std::string path = ::testing::TempDir() + "hh_settings_types.json";
    const std::string long_key(100000, 'k');
    // The unnamed stream closes at the end of this statement, so the whole file is written before
    // load_file opens it.
    std::ofstream(path) << R"({"ads.status_url": 5, "cross_promotion.0.text_url": {"a": 1},)"
                        << R"("store.app_details_url": "market://x", "application.version": [1], ")"
                        << long_key << R"(": null})";
    const std::size_t from = Console::instance().size();
    std::string error;
    ASSERT_TRUE(Settings::load_file(path, error)) << error;
    for (const char* key : {"ads.status_url", "cross_promotion.0.text_url"}) {
        EXPECT_TRUE(Settings::has(key)) << key;
        // The key exists with an empty value, so get() returns that and not the fallback passed
        // in.
        EXPECT_EQ(Settings::get(key, "https://built-in.example/"), "") << key;
        EXPECT_TRUE(Console::instance().contains(
            path + ": /" + key + ": expected an address (a string); no address is used", from));
    }
    EXPECT_EQ(Settings::get("store.app_details_url"), "market://x");
    // This key is not an address, so its array is dropped and the version reads as the built-in
    // 1.0.
    EXPECT_FALSE(Settings::has("application.version"));
    EXPECT_EQ(Platform::version(), "1.0");
    bool long_line = false;
    for (const LogLine& l : Console::instance().lines()) long_line = long_line || l.text.size() > 1000;
    EXPECT_FALSE(long_line);
    // A null counts as a wrong type too. Of the key's 100000 characters the message keeps 80, then
    // three dots.
    EXPECT_TRUE(
        Console::instance().contains(path + ": /" + long_key.substr(0, 80) + "...: expected a string", from));
    Settings::clear();
}

TEST(Platform, RandomNumbersRepeatForTheSameSeedAndStayInRange) {
    Random::seed(7);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) first.push_back(Random::range(0, 6));
    // Seeding again restarts the sequence, so the same 50 draws come back.
    Random::seed(7);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Random::range(0, 6), first[i]);
    // The integer range leaves out its upper end, giving 0 to 5 here; the float check below
    // accepts both ends.
    for (int v : first) EXPECT_TRUE(v >= 0 && v < 6);
    EXPECT_EQ(Random::range(3, 3), 3);  // an empty range gives its start
    for (int i = 0; i < 100; ++i) {
        const float f = Random::range(-1.0f, 1.0f);
        EXPECT_TRUE(f >= -1.0f && f <= 1.0f);
    }
}

TEST(Platform, QuitIsRequestedOnceAndSleepTimeOutIsKept) {
    Platform::reset_quit();
    const auto before = Console::instance().size();
    Platform::quit();
    Platform::quit();
    EXPECT_TRUE(Platform::quit_requested());
    int lines = 0;
    for (const LogLine& l : Console::instance().lines())
        if (l.text == "quit requested") ++lines;
    EXPECT_GE(Console::instance().size(), before + 1);
    // Two calls leave one line, since the second finds the request already made.
    EXPECT_EQ(lines, 1);
    Platform::set_sleep_timeout(Platform::kNeverSleep);
    EXPECT_EQ(Platform::sleep_timeout(), Platform::kNeverSleep);
    Platform::reset_quit();
}

}  // namespace
