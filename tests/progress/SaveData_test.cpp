/*
 * Checks SaveData, whose counters are reads and writes of preference keys and whose current-level
 * indices live only in memory. A table of keys, defaults and accessors drives the tests that apply
 * to each counter. Further tests follow the coin and gem notifications, including subscribers that
 * come and go while a notification is being raised. The last test starts the game binary on two
 * scripts that share one store file, to see what survives a new run.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "ProgressFixture.h"
#include "progress/ProgressKeys.h"

namespace {

using engine::Prefs;

// Getter and setter share one name in SaveData, and the member pointer type of each field selects
// the right overload from the same &SaveData::Coins.
struct StoredProperty {
    const char* key;
    int default_value;
    int (SaveData::*get)() const;
    void (SaveData::*set)(int);
};

// Some keys differ from their accessor: finalPlayer is stored as "selectedPlayer" and ModeID as
// "playMode". Changing a key here or in SaveData would cut existing saves off from their value.
const StoredProperty kProperties[] = {
    {"coins", 0, &SaveData::Coins, &SaveData::Coins},
    {"gems", 0, &SaveData::Gems, &SaveData::Gems},
    {"selectedPlayer", 0, &SaveData::finalPlayer, &SaveData::finalPlayer},
    {"Level", 1, &SaveData::Level, &SaveData::Level},
    {"LevelShip", 1, &SaveData::Levelship, &SaveData::Levelship},
    {"LevelStory", 1, &SaveData::Levelstory, &SaveData::Levelstory},
    {"playMode", 1, &SaveData::ModeID, &SaveData::ModeID},
};

using SaveDataTest = ProgressTest;

TEST_F(SaveDataTest, FirstRunReadsTheDefaultsWithoutWritingThem) {
    for (const StoredProperty& p : kProperties) {
        EXPECT_EQ((save.*p.get)(), p.default_value) << p.key;
        // Reading must not create the key, so a missing key still means that nothing has been
        // saved.
        EXPECT_FALSE(Prefs::has_key(p.key)) << p.key;
    }
    EXPECT_EQ(save.CurrentLevel, 0);
    EXPECT_EQ(save.CurrentLevelShip, 0);
    EXPECT_EQ(save.CurrentLevelHeleped, 0);
}

TEST_F(SaveDataTest, EveryPropertyIsOneReadOrWriteOfItsOwnKey) {
    // Seven rows take the values 40, 50 and so on up to 100, each followed by value + 1, so no two
    // keys share a number and a mixed-up key would show.
    int value = 40;
    SaveData& data = save;  // g++ 12's alignment check misfires on .* through a fixture member
    for (const StoredProperty& p : kProperties) {
        (data.*p.set)(value);
        // -1 is the fallback for a missing key and differs from the values written here, so a
        // write that went astray cannot pass.
        EXPECT_EQ(Prefs::get_int(p.key, -1), value) << p.key;
        // Nothing is cached: a change made behind SaveData's back is read at once.
        Prefs::set_int(p.key, value + 1);
        EXPECT_EQ((data.*p.get)(), value + 1) << p.key;
        value += 10;
    }
    // Each key is separate: the last write did not disturb the first.
    EXPECT_EQ(Prefs::get_int("coins", -1), 41);
}

TEST_F(SaveDataTest, ValuesAreStoredUnclamped) {
    // Level defaults to 1, yet a negative number is kept as given; callers that need a valid range
    // have to enforce it themselves.
    save.Level(-3);
    EXPECT_EQ(save.Level(), -3);
    save.Levelship(100000);
    EXPECT_EQ(save.Levelship(), 100000);
    save.Coins(-250);
    EXPECT_EQ(save.Coins(), -250);
}

TEST_F(SaveDataTest, EachCoinsWriteRaisesTheCashNotificationAndNothingElseDoes) {
    int cash = 0, gems = 0;
    const auto cash_token = SaveData::allCashUpdate.subscribe([&] { ++cash; });
    const auto gems_token = SaveData::allGemsUpdate.subscribe([&] { ++gems; });
    save.Coins(5);
    save.Coins(6);  // two writes in one frame: two notifications
    EXPECT_EQ(cash, 2);
    EXPECT_EQ(gems, 0);
    save.Gems(3);
    EXPECT_EQ(cash, 2);
    EXPECT_EQ(gems, 1);
    // A coin pick-up writes the key directly: no notification.
    Prefs::set_int(progress_keys::kCoins, save.Coins() + 50);
    save.Level(4);
    save.finalPlayer(2);
    EXPECT_EQ(cash, 2);
    EXPECT_EQ(gems, 1);
    // The notifications are static and the callbacks refer to local variables, so leaving them
    // subscribed would let a later write reach a stack frame that is gone.
    SaveData::allCashUpdate.unsubscribe(cash_token);
    SaveData::allGemsUpdate.unsubscribe(gems_token);
}

TEST_F(SaveDataTest, CallbacksRunInOrderAfterTheValueIsStored) {
    std::vector<std::string> calls;
    const auto first =
        SaveData::allGemsUpdate.subscribe([&] { calls.push_back("a" + std::to_string(save.Gems())); });
    const auto second =
        SaveData::allGemsUpdate.subscribe([&] { calls.push_back("b" + std::to_string(save.Gems())); });
    save.Gems(9);
    // The text includes the balance read inside the callback, so "a9" shows that the value was
    // stored before the notification was raised.
    EXPECT_EQ(calls, (std::vector<std::string>{"a9", "b9"}));
    SaveData::allGemsUpdate.unsubscribe(first);
    save.Gems(10);
    EXPECT_EQ(calls.back(), "b10");
    // The three calls are a9, b9 and b10: after the first token is removed, only the second
    // callback runs.
    EXPECT_EQ(calls.size(), 3u);
    SaveData::allGemsUpdate.unsubscribe(second);
    EXPECT_TRUE(SaveData::allGemsUpdate.empty());
}

TEST_F(SaveDataTest, ACallbackRemovedDuringARaiseIsNotCalledAndOneAddedWaits) {
    Notification n;
    int removed_calls = 0, added_calls = 0;
    bool added = false;
    // Captured by reference, because the first callback is subscribed before the token it will
    // remove exists.
    Notification::Token victim = 0;
    n.subscribe([&] { n.unsubscribe(victim); });
    victim = n.subscribe([&] { ++removed_calls; });
    n.subscribe([&] {
        // The flag lets only the first raise add a subscriber; without it each raise would add
        // another and the final size would be wrong.
        if (!added) n.subscribe([&] { ++added_calls; });
        added = true;
    });
    n.raise();
    EXPECT_EQ(removed_calls, 0);
    EXPECT_EQ(added_calls, 0);
    // The first callback removes the same token a second time here, which must have no effect.
    n.raise();
    EXPECT_EQ(added_calls, 1);
    n.unsubscribe(0);  // names no subscription
    // Three were subscribed, the victim left and one was added during the first raise: 3 - 1 + 1 =
    // 3.
    EXPECT_EQ(n.size(), 3u);
}

// Each script runs as a fresh run of the game over the same store file.
TEST(SaveDataRun, ANewRunStartsTheLevelIndicesAtZeroAndKeepsTheCounters) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("hh_progress_new_run_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string store = (dir / "prefs.db").string();
    // LevelShip goes into the store while the three Current values are set only in memory, so the
    // second script should find 5 for the former and 0 for the others.
    std::ofstream(dir / "first.hhs") << "prefs file " << store << "\n"
                                     << "prefs set-int LevelShip 5\n"
                                     << "set-global SaveData.CurrentLevel 3\n"
                                     << "set-global SaveData.CurrentLevelShip 4\n"
                                     << "set-global SaveData.CurrentLevelHeleped 2\n"
                                     << "expect global SaveData.CurrentLevel == 3\n";
    std::ofstream(dir / "second.hhs") << "prefs file " << store << "\n"
                                      << "expect prefs int LevelShip == 5\n"
                                      << "expect global SaveData.CurrentLevel == 0\n"
                                      << "expect global SaveData.CurrentLevelShip == 0\n"
                                      << "expect global SaveData.CurrentLevelHeleped == 0\n";
    const std::string out = (dir / "out.txt").string();
    // Both scripts go to one invocation of the binary, and their order matters: the second reads
    // what the first has stored.
    const std::string command = std::string(HH_BINARY) + " --quiet script " + (dir / "first.hhs").string() +
                                " " + (dir / "second.hhs").string() + " > " + out;
    const int status = std::system(command.c_str());
    std::ifstream in(out);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << report;
    // One expectation in the first script and four in the second make five, so a script that was
    // skipped or cut short would also fail this check.
    EXPECT_NE(report.find("5 passed, 0 failed"), std::string::npos) << report;
    fs::remove_all(dir);
}

}  // namespace
