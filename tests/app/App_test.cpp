/*
 * Starts the player services on a scratch data directory, writes one preference and one analytics
 * event, then reads both back from the files there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/App.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Platform.h"
#include "platform/engine/Prefs.h"

namespace {

namespace fs = std::filesystem;

TEST(PlayerServices, StoreAndAnalyticsLiveInTheDataDirectory) {
    const fs::path data = fs::temp_directory_path() / "hh_player_services";
    fs::remove_all(data);
    app::Options options;
    options.assets_dir = std::string(HH_TEST_DIR) + "/../assets";
    options.data_dir = data.string();
    options.quiet = true;
    // The entry without an equals sign must not keep the version beside it from being applied.
    options.settings = {"application.version=2.5", "broken"};
    app::start_player_services(options);
    engine::Prefs::set_int("Coins", 40);
    engine::Prefs::commit();
    platform::Analytics::log_event("MainMenu");
    EXPECT_EQ(engine::Platform::version(), "2.5");
    EXPECT_EQ(engine::Platform::identifier(), "com.herdhauler.game");  // from settings.json

    // A new store on the same file answers from disk, not from the first store's memory.
    engine::Prefs::use(std::make_unique<engine::PrefsStore>((data / "prefs.db").string()));
    EXPECT_EQ(engine::Prefs::get_int("Coins", 0), 40);
    std::ifstream in(data / "analytics.jsonl");
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("{\"event\":\"MainMenu\""), std::string::npos) << text.str();
    // Store and sink are process-wide, so both are let go before their files are deleted.
    engine::Prefs::use(nullptr);
    platform::Analytics::set_sink(nullptr);
    fs::remove_all(data);
}

}  // namespace
