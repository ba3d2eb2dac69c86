/*
 * Runs a GameController through set-up, countdown, pause, completion and failure, and checks what
 * it leaves in the objects, the saved progress and the log. A test first writes the mode, level
 * and vehicle to the saved state, then builds the controller with its tables in code and lets
 * frames pass so that the set-up runs. After that it calls the controller's methods directly, as a
 * button or a trigger would. Some results, such as the completion panel, come about a second after
 * the call, so those tests advance game time before they look.
 */
#include <set>

#include "GameplayFixture.h"
#include "platform/engine/Platform.h"
#include "platform/engine/UI.h"
#include "platform/web/UrlOpener.h"

namespace {

using engine::SceneObject;

// The engine owns the objects; the pointers kept here are plain ones. Set-up may destroy trucks,
// and only the references in gc->players turn empty then, so tests look there and not in
// `driving`.
class GameControllerTest : public GameplayTest {
protected:
    // A gameplay frame with `trucks` vehicles and `levels` career levels, each level with its
    // own spawn point; every panel present.
    GameController* build(int trucks = 3, int levels = 3) {
        // No frame runs in here, so a test can still change fields and tables between build() and
        // its first frames() call.
        SceneObject* root = make("GameController");
        gc = root->add_component<GameController>();
        gc->playableLevels = 10;
        gc->allPlayers = players = make("allPlayers");
        for (int i = 0; i < trucks; ++i) {
            // Trucks start hidden with their controllers off, so one found shown and enabled was
            // chosen by the set-up.
            SceneObject* t = make("Truck" + std::to_string(i), players, false);
            driving.push_back(t->add_component<DrivingController>());
            driving.back()->set_enabled(false);
            gc->players.push_back(t);
        }
        for (int i = 0; i < levels; ++i) {
            Level_Data d;
            d.LevelObject = make("Level" + std::to_string(i), nullptr, false);
            d.levelTask = make("Task" + std::to_string(i), nullptr, false);
            SceneObject* spawn = make("Spawn" + std::to_string(i));
            // Spawn points stand 10 apart along x, so a truck's position tells which level placed
            // it: x = 10 means level 1.
            spawn->set_position({10.0f * i, 0, 5});
            d.SpawnPoint = spawn;
            d.isRewardBase = true;
            // One completed level shows up as exactly 100 coins.
            d.coinReward = 100;
            gc->levels.push_back(d);
            gc->allLevels.push_back(make("Root" + std::to_string(i), nullptr, false));
        }
        Game_Dialogues& g = gc->Game_Elements;
        g.levelCompleteText = make("CompleteText", nullptr, false);
        g.LevelComplete = make("CompletePanel", nullptr, false);
        g.levelFailedText = make("FailedText", nullptr, false);
        g.LevelFailed = make("FailedPanel", nullptr, false);
        g.levelCompleteReward = make("Reward")->add_component<engine::TextLabel>();
        g.gameCompleteRewardCoinsObj = make("RewardCoins");
        g.doubleRewardBtn = make("Double");
        g.PauseMenu = make("Pause", nullptr, false);
        g.LoadingScreen = make("Loading", nullptr, false);
        g.Timer = make("Timer");
        g.Timer_txt = make("TimerText")->add_component<engine::TextLabel>();
        g.fuelBar = make("Fuel")->add_component<engine::Image>();
        // Starts away from full, so a later value of 1 shows that the set-up filled the bar.
        g.fuelBar->set_fill_amount(0.2f);
        gc->LoadingFake = make("LoadingFake", nullptr, false);
        // The environment and the career group start hidden and the ship group shown, the reverse
        // of what a career set-up must leave behind.
        gc->env = make("env", nullptr, false);
        gc->LevelCareerMode = make("Career", nullptr, false);
        gc->LevelShipMode = make("Ship");
        gc->LevelHelepedMode = make("Story");
        gc->characterController = make("OnFoot");
        gc->carController = make("Driving", nullptr, false);
        gc->MiniMap = make("MiniMap");
        gc->Coin_Check = make("Coins", nullptr, false);
        gc->FreeModeMission = make("FreeMissions", nullptr, false);
        gc->characterPlayer = make("Character");
        gc->characterPoint1 = make("Point1");
        gc->characterPoint1->set_position({1, 0, 1});
        gc->characterPoint2 = make("Point2");
        gc->characterPoint2->set_position({2, 0, 2});
        gc->Shipplayer = make("Ship", nullptr, false);
        gc->VehicleCameraRig = make("Rig");
        return gc;
    }
    // An unset or destroyed object counts as not active, so a false result alone does not tell
    // hidden from gone.
    bool active(const engine::Ref<SceneObject>& o) const { return o && o->active_in_hierarchy(); }

    GameController* gc = nullptr;
    SceneObject* players = nullptr;
    std::vector<DrivingController*> driving;
};

TEST_F(GameControllerTest, CountdownTextKeepsTwoDigitsAndTheSignOfEachPart) {
    // Minutes and seconds are each cut towards zero and carry their own sign: -61 is -1 minute and
    // -1 second, -1 is 0 minutes and -1 second, and 15.7 loses its fraction.
    const struct {
        float time;
        const char* text;
    } cases[] = {{19, "00:19"},    {75, "01:15"},    {0, "00:00"},  {-1, "00:-01"},
                 {-61, "-01:-01"}, {15.7f, "00:15"}, {600, "10:00"}};
    for (const auto& c : cases) {
        int m = 0, s = 0;
        EXPECT_EQ(GameController::countdown_text(c.time, m, s), c.text) << c.time;
    }
}

TEST_F(GameControllerTest, NextLevelGoesInOrderWhileLockedThenDrawsAnyButTheLast) {
    // The first argument is the level's index and the last the number of levels. While the middle
    // one is below that number, the result is index + 1.
    EXPECT_EQ(GameController::next_level_index(3, 5, 10), 4);
    EXPECT_EQ(GameController::next_level_index(0, 1, 10), 1);
    std::set<int> drawn;
    // Both ways into the random draw feed one set: the middle argument at the level count, and the
    // last index. With 800 draws over nine values, missing one is practically impossible if they
    // are about equally likely, and a 9 would show as an extra entry.
    for (int i = 0; i < 400; ++i) drawn.insert(GameController::next_level_index(3, 10, 10));
    for (int i = 0; i < 400; ++i) drawn.insert(GameController::next_level_index(9, 3, 10));  // the last index
    EXPECT_EQ(drawn, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(GameController::next_level_index(0, 1, 1), 0);  // a single level never goes negative
}

TEST_F(GameControllerTest, CareerSetUpPlacesTheChosenTruckAndDestroysTheOthers) {
    play(1);
    // Level and vehicle are saved before the controller exists, because its set-up reads them.
    SaveData::Instance().CurrentLevel = 1;
    SaveData::Instance().finalPlayer(2);
    build();
    frames(2);
    EXPECT_EQ(GameController::instance.get(), gc);
    ASSERT_TRUE(gc->Activeplayer);
    EXPECT_EQ(gc->Activeplayer->name(), "Truck2");
    EXPECT_TRUE(gc->Activeplayer->active_in_hierarchy());
    EXPECT_FLOAT_EQ(gc->Activeplayer->position().x, 10);
    EXPECT_TRUE(gc->Activeplayer->get_component<DrivingController>()->enabled());
    // The references are empty, not merely hidden: the trucks that were not chosen are gone.
    EXPECT_FALSE(gc->players[0]);
    EXPECT_FALSE(gc->players[1]);
    EXPECT_TRUE(active(gc->allLevels[1]));
    EXPECT_FALSE(active(gc->allLevels[0]));
    EXPECT_TRUE(active(gc->characterController));  // level 1 has the walking controls; 0 and 2 do not
    EXPECT_TRUE(active(gc->env));
    EXPECT_TRUE(active(gc->LevelCareerMode));
    EXPECT_FALSE(active(gc->LevelShipMode));
    EXPECT_FALSE(active(gc->Game_Elements.Timer));
    EXPECT_FLOAT_EQ(gc->Game_Elements.fuelBar->fill_amount(), 1);
    // The first character point is at x = 1 and the second at x = 2, so this tells them apart.
    EXPECT_FLOAT_EQ(gc->characterPlayer->position().x, 1);
}

TEST_F(GameControllerTest, ModeThreeSetsUpFreeModeRootsButChoosesNoVehicle) {
    // play() would store one number in both places; here the "Mode" pref stays at 2 while the mode
    // ID is 3.
    engine::Prefs::set_int("Mode", 2);
    SaveData::Instance().ModeID(3);
    build();
    frames(2);
    EXPECT_TRUE(active(gc->Coin_Check));
    EXPECT_FALSE(active(gc->MiniMap));
    EXPECT_FALSE(gc->Activeplayer);
    for (const auto& p : gc->players) EXPECT_TRUE(p);  // none destroyed
}

TEST_F(GameControllerTest, ShipLevelShowsTheShipAndHidesTheTrucks) {
    engine::Prefs::set_int("Mode", 5);
    SaveData::Instance().ModeID(5);
    SaveData::Instance().CurrentLevelShip = 5;
    build();
    // Ten ship levels are made by repeating the three career entries, so ship level 5 is a copy of
    // entry 2 and refers to the same objects.
    for (int i = 0; i < 10; ++i) gc->levelsShip.push_back(gc->levels[i % 3]);
    frames(2);
    EXPECT_TRUE(active(gc->Shipplayer));
    EXPECT_FALSE(active(gc->VehicleCameraRig));
    // The trucks are hidden through their parent and stay alive, as the loop below checks.
    EXPECT_FALSE(active(gc->allPlayers));
    for (const auto& p : gc->players) EXPECT_TRUE(p);
    EXPECT_TRUE(logged("Current Level5"));
}

TEST_F(GameControllerTest, BadTablesAndIndicesNameTheFieldAndTheRestOfTheSetUpRuns) {
    play(1);
    // Vehicle 7 of three and level 4 of two are both out of range, and a panel is removed before
    // the first frame.
    SaveData::Instance().finalPlayer(7);
    SaveData::Instance().CurrentLevel = 4;
    build(3, 2);
    gc->Game_Elements.LevelComplete = nullptr;
    frames(2);
    EXPECT_TRUE(logged("GameController.levels holds 2 levels, fewer than playableLevels (10)"));
    EXPECT_TRUE(logged("GameController.players has no entry 7 (\"selectedPlayer\")"));
    EXPECT_TRUE(logged("GameController.levels has no entry 4 (SaveData.CurrentLevel)"));
    EXPECT_TRUE(logged("GameController.allLevels has no entry 4"));
    EXPECT_FALSE(gc->Activeplayer);
    // The bar went from 0.2 to 1, so the set-up carried on after the bad entries.
    EXPECT_FLOAT_EQ(gc->Game_Elements.fuelBar->fill_amount(), 1);
    // Outcome on a level beyond the table pays nothing; the missing panel is named.
    gc->levelCompleted();
    // The panel is due about a second after completion, so its absence is reported only then.
    seconds(1.1);
    EXPECT_TRUE(logged("no reward is paid"));
    EXPECT_TRUE(logged("GameController.Game_Elements.LevelComplete is not set"));
    EXPECT_EQ(SaveData::Instance().Coins(), 0);
}

// `counter` is the saved value before completion and `after` the value expected behind it. The
// index counts from 0 and the counter from 1: index 2 is the highest open level when the counter
// is 3.
struct CompletionCase {
    int mode, index, counter, after;
};

class Completion : public GameControllerTest, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(Completion, RaisesTheCounterOnlyFromTheHighestOpenLevel) {
    const CompletionCase& c = GetParam();
    play(c.mode);
    SaveData& save = SaveData::Instance();
    (c.mode == 1   ? save.CurrentLevel
     : c.mode == 5 ? save.CurrentLevelShip
                   : save.CurrentLevelHeleped) = c.index;
    // The key must follow the same split by mode as the index above, or the test would watch
    // another mode's counter.
    const char* key = c.mode == 1 ? "Level" : c.mode == 5 ? "LevelShip" : "LevelStory";
    engine::Prefs::set_int(key, c.counter);
    // Ten entries keep index 9 inside the table. Only gc->levels is filled, and the ship and story
    // cases are paid 100 as well.
    build(1, 10);
    frames(2);
    gc->levelCompleted();
    EXPECT_EQ(engine::Prefs::get_int(key, 1), c.after);
    EXPECT_EQ(save.Coins(), 100);
    EXPECT_TRUE(active(gc->Game_Elements.levelCompleteText));
    // The text comes at once; about a second later the panel takes its place.
    seconds(1.05);
    EXPECT_TRUE(active(gc->Game_Elements.LevelComplete));
    EXPECT_FALSE(active(gc->Game_Elements.levelCompleteText));
}

// With index 2, counter 3 rises to 4 but 4 stays, since that level was passed before. Finishing
// the last of ten raises 10 to 11, one past the table, and 11 stays.
INSTANTIATE_TEST_SUITE_P(ModesAndCounters, Completion,
                         ::testing::Values(CompletionCase{1, 2, 3, 4}, CompletionCase{1, 2, 4, 4},
                                           CompletionCase{1, 9, 10, 11}, CompletionCase{1, 9, 11, 11},
                                           CompletionCase{5, 4, 5, 6}, CompletionCase{6, 0, 1, 2}),
                         [](const auto& info) {
                             // GoogleTest wants unique names of letters, digits and underscores;
                             // the first case becomes mode1_level2_counter3.
                             const CompletionCase& c = info.param;
                             return "mode" + std::to_string(c.mode) + "_level" + std::to_string(c.index) +
                                    "_counter" + std::to_string(c.counter);
                         });

TEST_F(GameControllerTest, ARewardBaseLevelPaysItsRewardAndDoublingPaysItAgain) {
    play(1);
    build();
    frames(2);
    gc->levels[0].coinReward = 100;
    gc->levelCompleted();
    EXPECT_EQ(gc->Game_Elements.levelCompleteReward->text, "100");
    EXPECT_EQ(SaveData::Instance().Coins(), 100);
    // Doubling pays the same 100 once more, giving 200 in total, and takes the button away so that
    // it cannot be pressed for a third payment.
    gc->doubleTheReward();
    EXPECT_EQ(gc->Game_Elements.levelCompleteReward->text, "200");
    EXPECT_EQ(SaveData::Instance().Coins(), 200);
    EXPECT_FALSE(active(gc->Game_Elements.doubleRewardBtn));
}

TEST_F(GameControllerTest, ALevelThatIsNoRewardBasePaysNothingAndOffersNoDoubling) {
    play(1);
    build();
    frames(2);
    // Cleared after the set-up and still honoured, so the flag counts at the moment of completion.
    gc->levels[0].isRewardBase = false;
    gc->levelCompleted();
    EXPECT_EQ(SaveData::Instance().Coins(), 0);
    EXPECT_FALSE(active(gc->Game_Elements.gameCompleteRewardCoinsObj));
    EXPECT_FALSE(active(gc->Game_Elements.doubleRewardBtn));
}

TEST_F(GameControllerTest, FreeModeCompletionPaysCareerEntryZeroAndShowsNothing) {
    play(2);
    build();
    frames(2);
    gc->levelCompleted();
    EXPECT_EQ(SaveData::Instance().Coins(), 100);
    // The career counter stays at 1: free mode pays but opens no level.
    EXPECT_EQ(SaveData::Instance().Level(), 1);
    EXPECT_FALSE(active(gc->Game_Elements.levelCompleteText));
    seconds(1.1);
    EXPECT_FALSE(active(gc->Game_Elements.LevelComplete));
}

TEST_F(GameControllerTest, CountdownTurnsRedAndFailsOnceAtZero) {
    play(1);
    build();
    gc->isTimerEnabled = true;
    // The first step falls within the first two frames, so 19 shows at once. After that one second
    // goes per step: 16 after three more steps, 15 after four.
    gc->LevelTime = 20;
    frames(2);
    EXPECT_EQ(gc->time, "00:19");
    seconds(3.5);
    EXPECT_EQ(gc->time, "00:16");
    EXPECT_EQ(gc->Game_Elements.Timer_txt->color, (engine::Color{1, 1, 1, 1}));
    seconds(1);
    EXPECT_EQ(gc->time, "00:15");
    // 16 is still white; the text turns red at 15.
    EXPECT_EQ(gc->Game_Elements.Timer_txt->color, (engine::Color{1, 0, 0, 1}));
    seconds(15);
    EXPECT_EQ(gc->LevelTime, 0);
    EXPECT_TRUE(active(gc->Game_Elements.levelFailedText));
    // Hidden by hand, so that a second failure would show it again. Three more seconds take the
    // time to -1 and no further.
    gc->Game_Elements.levelFailedText->set_active(false);
    seconds(3);
    EXPECT_EQ(gc->time, "00:-01");
    EXPECT_FALSE(active(gc->Game_Elements.levelFailedText));
}

TEST_F(GameControllerTest, CountdownNeverFailsForAFractionalTime) {
    play(1);
    build();
    gc->isTimerEnabled = true;
    // Steps of a whole second go 2.5, 1.5, 0.5, -0.5 and end there. Failure needs exactly 0, which
    // is never met on the way.
    gc->LevelTime = 2.5f;
    seconds(5);
    EXPECT_FLOAT_EQ(gc->LevelTime, -0.5f);
    EXPECT_FALSE(active(gc->Game_Elements.levelFailedText));
}

TEST_F(GameControllerTest, APausedCountdownHolds) {
    play(1);
    build();
    gc->isTimerEnabled = true;
    gc->TimerPaused = true;
    gc->LevelTime = 1;
    // Without the pause, one step would bring the time to 0 and fail the level.
    seconds(3);
    EXPECT_FLOAT_EQ(gc->LevelTime, 1);
    EXPECT_FALSE(active(gc->Game_Elements.levelFailedText));
}

TEST_F(GameControllerTest, ActivatingTheLevelKeepsItsEntryAndDestroysTheOthers) {
    play(1);
    SaveData::Instance().CurrentLevel = 2;
    build();
    frames(2);
    gc->ActiveLevel();
    // The references are looked at after a frame, when the other entries' objects are gone.
    frames(1);
    EXPECT_EQ(gc->levelID, 2);
    EXPECT_TRUE(active(gc->levels[2].LevelObject));
    EXPECT_FALSE(gc->levels[0].LevelObject);
    EXPECT_FALSE(gc->levels[1].levelTask);
    EXPECT_TRUE(logged("Mode Id is  :1"));
    gc->activeLevelTask();
    EXPECT_TRUE(active(gc->levels[2].levelTask));
    // Story activation in career mode does nothing: the driving group stays on.
    gc->carController->set_active(true);
    gc->ActiveLevelHeleped();
    EXPECT_TRUE(active(gc->carController));
    EXPECT_TRUE(active(gc->levels[2].LevelObject));
}

TEST_F(GameControllerTest, PauseStopsGameTimeAndEveryExitRestartsIt) {
    play(1);
    build();
    frames(2);
    gc->gamePause();
    frames(1);
    EXPECT_EQ(engine::time_scale(), 0);
    EXPECT_TRUE(active(gc->Game_Elements.PauseMenu));
    gc->restart();
    frames(1);
    EXPECT_EQ(engine::time_scale(), 1);
    EXPECT_TRUE(active(gc->Game_Elements.LoadingScreen));
    // Paused again so that the way to the main menu also starts from stopped time, not from what
    // restart() left.
    gc->gamePause();
    frames(1);
    gc->mainMenu();
    frames(1);
    EXPECT_EQ(engine::time_scale(), 1);
    EXPECT_TRUE(active(gc->LoadingFake));
}

TEST_F(GameControllerTest, CrossPromotionOpensTheStorePageOfTheSetting) {
    std::string opened;
    // The launcher keeps the address and reports success, so nothing is opened. It refers to a
    // local string and therefore has to be removed before the test returns.
    platform::set_url_launcher([&](const std::string& url) {
        opened = url;
        return true;
    });
    engine::Settings::set("store.app_details_url", "market://details");
    engine::Settings::set("cross_promotion.app_identifier", "com.example.other");
    build();
    gc->CP();
    EXPECT_EQ(opened, "market://details?id=com.example.other");
    platform::set_url_launcher(nullptr);
}

}  // namespace
