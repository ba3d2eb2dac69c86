/*
 * Checks that a scene written as JSON fills the progress records through the registered field
 * bindings, and that bad content is reported with its place in the file. The fixture registers a
 * holder component with one field per record kind and writes scene texts into the "scenes" folder
 * of a temporary directory. One test loads such a scene by name and reads the holder back, and
 * another hands a file path to the checker and reads its messages. The remaining tests need no
 * file: they look at the registered names of the enumeration and at the text form of a stats
 * record.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "ProgressFixture.h"
#include "platform/engine/SceneLoader.h"
#include "progress/Game_Dialogues.h"
#include "progress/Level_Data.h"
#include "progress/PlayerAttributes.h"
#include "progress/Scenes.h"
#include "progress/Selection_Elements.h"
#include "progress/TyresModel.h"
#include "progress/playerStats.h"
#include "support/FreshRun.h"

namespace {

namespace fs = std::filesystem;

// Holds one of each record, as the screens of later subsystems will.
struct RecordHolder : engine::Component {
    // These member names appear again as strings in the registration in SetUp and as keys in the
    // scene text, so a rename has to be made in all three.
    std::vector<Level_Data> levels;
    Game_Dialogues Game_Elements;
    std::vector<PlayerAttributes> Players;
    Selection_Elements Selection_UI;
    std::vector<playerStats> stats;
    std::vector<TyresModel> tyres;
    // The default differs from the "LevelSelection" in the scene text, so a field that was not
    // filled would fail the check.
    Scenes NextScene = Scenes::Splash;
};

// A reference such as "@level0" stands for the object with that id, while "@fuel/Image" stands for
// the Image component on the object "fuel". The material is referred to by its key under "assets",
// without the "@".
const char* kScene = R"({
  "format": 1, "name": "Records",
  "assets": { "paint": { "type": "Material", "color": [1, 0, 0, 1] } },
  "objects": [
    { "id": "spawn", "name": "Spawn", "position": [4, 0, 2] },
    { "id": "level0", "name": "Level0" },
    { "id": "task0", "name": "Task0" },
    { "id": "fuel", "name": "Fuel", "components": [ { "type": "Image" } ] },
    { "id": "price", "name": "Price", "components": [ { "type": "TextLabel" } ] },
    { "id": "play", "name": "Play", "components": [ { "type": "Button" } ] },
    { "id": "tyre", "name": "Tyre" },
    { "id": "holder", "name": "Holder", "components": [ { "type": "RecordHolder",
        "levels": [ { "LevelObject": "@level0", "levelTask": "@task0", "SpawnPoint": "@spawn",
                      "isRewardBase": true, "coinReward": 0 } ],
        "Game_Elements": { "fuelBar": "@fuel/Image", "LoadingScreen": "@level0" },
        "Players": [ { "playerID": 7, "UnlockThroughCoins": true, "UnlockThroughGems": true,
                       "CoinsPrice": 1500, "Speed": 80, "playerStats": "fast" } ],
        "Selection_UI": { "PlayBtn": "@play/Button", "playerPrice": "@price/TextLabel" },
        "stats": [ { "playerMat": ["paint"] } ],
        "tyres": [ { "name": "front left", "Models": ["@tyre", null] } ],
        "NextScene": "LevelSelection" } ] }
  ]
})";

class GameRecordsTest : public ProgressTest {
protected:
    // The base set-up registers the record types that the holder's fields are made of, so it runs
    // before the holder's own registration. The folder is then emptied, in case an earlier process
    // with the same id left files behind.
    void SetUp() override {
        ProgressTest::SetUp();
        testsupport::register_once({[](engine::Registry& reg) {
            reg.component<RecordHolder>("RecordHolder")
                .field("levels", &RecordHolder::levels)
                .field("Game_Elements", &RecordHolder::Game_Elements)
                .field("Players", &RecordHolder::Players)
                .field("Selection_UI", &RecordHolder::Selection_UI)
                .field("stats", &RecordHolder::stats)
                .field("tyres", &RecordHolder::tyres)
                .field("NextScene", &RecordHolder::NextScene);
        }});
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "scenes");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Returns the full path, which check_scene_file takes; load_scene finds the same file by its
    // bare name. The temporary stream closes at the end of its statement, so the text is on disk
    // before the path is returned.
    std::string write_scene(const std::string& name, const std::string& text) {
        const fs::path path = dir_ / "scenes" / (name + ".json");
        std::ofstream(path) << text;
        return path.string();
    }

    // One folder per process: CTest runs tests side by side.
    const fs::path dir_ = fs::temp_directory_path() / ("hh_game_records_" + std::to_string(::getpid()));
};

TEST_F(GameRecordsTest, SceneFilesFillEveryRecordKind) {
    write_scene("Records", kScene);
    engine::Engine engine(dir_.string());
    ASSERT_TRUE(engine.load_scene("Records"));
    engine.tick(1.0 / 60);
    auto* h = engine.find_first<RecordHolder>();
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(h->levels.size(), 1u);
    EXPECT_EQ(h->levels[0].LevelObject.get(), engine.object_by_id("level0"));
    // 4 is the first number of the position authored for "spawn", so the reference leads to that
    // object.
    EXPECT_EQ(h->levels[0].SpawnPoint->position().x, 4);
    EXPECT_TRUE(h->levels[0].isRewardBase);
    EXPECT_EQ(h->levels[0].coinReward, 0);
    EXPECT_EQ(h->Game_Elements.fuelBar.get(), engine.object_by_id("fuel")->get_component<engine::Image>());
    EXPECT_FALSE(h->Game_Elements.PauseMenu);  // not authored: empty
    ASSERT_EQ(h->Players.size(), 1u);
    EXPECT_EQ(h->Players[0].playerID, 7);
    EXPECT_TRUE(h->Players[0].UnlockThroughCoins && h->Players[0].UnlockThroughGems);
    EXPECT_EQ(h->Players[0].CoinsPrice, 1500);
    // The scene text does not mention Locked, so this is the record's own default.
    EXPECT_FALSE(h->Players[0].Locked);
    EXPECT_EQ(h->Players[0].playerStats, "fast");
    EXPECT_TRUE(h->Selection_UI.PlayBtn);
    EXPECT_TRUE(h->Selection_UI.playerPrice);
    ASSERT_EQ(h->stats.size(), 1u);
    ASSERT_EQ(h->stats[0].playerMat.size(), 1u);
    EXPECT_EQ(h->stats[0].playerMat[0]->name, "paint");
    ASSERT_EQ(h->tyres.size(), 1u);
    EXPECT_EQ(h->tyres[0].name, "front left");
    // A null in a list keeps its slot: "@tyre" and null give two entries, the second of them
    // empty.
    EXPECT_EQ(h->tyres[0].Models.size(), 2u);
    EXPECT_FALSE(h->tyres[0].Models[1]);
    EXPECT_EQ(h->NextScene, Scenes::LevelSelection);
}

TEST_F(GameRecordsTest, BadRecordContentIsReportedWithItsPath) {
    // Two mistakes are planted: "coinRewards" where the level record has coinReward, and "Main
    // Menu" with a space where the enumeration has MainMenu.
    const std::string path = write_scene("Bad", R"({ "format": 1, "name": "Bad", "objects": [
      { "id": "holder", "name": "Holder", "components": [ { "type": "RecordHolder",
          "levels": [ { "coinRewards": 5 } ], "NextScene": "Main Menu" } ] } ] })");
    engine::Engine engine(dir_.string());
    const std::vector<std::string> errors = engine::check_scene_file(engine, path);
    ASSERT_EQ(errors.size(), 2u);
    // Joining the messages keeps the checks below independent of the order in which the mistakes
    // are reported.
    const std::string all = errors[0] + "\n" + errors[1];
    EXPECT_NE(all.find("/levels/0"), std::string::npos) << all;
    EXPECT_NE(all.find("coinRewards"), std::string::npos) << all;
    EXPECT_NE(all.find("\"Main Menu\""), std::string::npos) << all;
}

TEST_F(GameRecordsTest, SceneNamesAreTheEnumerationsMemberNames) {
    const engine::EnumInfo* info = engine::EnumTable<Scenes>::info;
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->name, "Scenes");
    const std::pair<const char*, int> expected[] = {
        {"Splash", 0}, {"MainMenu", 1}, {"PlayerSelection", 2}, {"LevelSelection", 3}, {"Gameplay", 4}};
    // Comparing the sizes makes the test fail when a member is added to the enumeration but not to
    // this list.
    ASSERT_EQ(info->members.size(), std::size(expected));
    for (const auto& [name, value] : expected) {
        EXPECT_EQ(scene_name(static_cast<Scenes>(value)), name);
        ASSERT_NE(info->value_of(name), nullptr) << name;
        EXPECT_EQ(*info->value_of(name), value) << name;
    }
    // A number outside the enumeration gives an empty text.
    EXPECT_EQ(scene_name(static_cast<Scenes>(9)), "");
}

TEST_F(GameRecordsTest, PlayerStatsAsTextIsItsTypeName) {
    playerStats painted;
    // The material is there to show that the contents do not reach the text: a painted record and
    // a default one read the same.
    painted.playerMat.push_back(std::make_shared<engine::Material>());
    EXPECT_EQ(to_string(painted), "playerStats");
    EXPECT_EQ("Paint" + to_string(playerStats{}), "PaintplayerStats");
}

}  // namespace
