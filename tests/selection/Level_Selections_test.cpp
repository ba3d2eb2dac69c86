/*
 * Drives the level selection screen through taps and reads back which buttons and panels are open,
 * what was stored and which ads and sounds were called for. A test first stores its counters and
 * builds the screen's objects, then starts the screen, which collects, sorts and locks the level
 * buttons, and only then taps a mode and a level. The order matters: counters are read as the
 * screen starts, and the mode decides which list is in use. Results land in state outside the
 * screen: the stored preferences, the SaveData singleton and the static ModeID.
 */
#include <optional>

#include "SelectionFixture.h"
#include "progress/ProgressKeys.h"

namespace {

using engine::Prefs;

// The helpers turn a button list into one flag per button, so that a test compares the whole list
// at once and a failure shows every position.
class Level_SelectionsTest : public SelectionTest {
protected:
    // Interactable buttons of a list and, for each, whether the given child is shown.
    static std::vector<bool> usable(const LevelSelectionScreen::ButtonList& buttons) {
        std::vector<bool> out;
        for (const auto& b : buttons) out.push_back(b->interactable);
        return out;
    }
    // In the lists built here, child 0 is what an open button shows and child 1 what a locked one
    // shows. Each button must have the child asked for.
    static std::vector<bool> shown(const LevelSelectionScreen::ButtonList& buttons, std::size_t child) {
        std::vector<bool> out;
        for (const auto& b : buttons) out.push_back(b->object().child(child)->active_self());
        return out;
    }
    // first_n(2, 4) gives true, true, false, false; an n beyond the size gives all true.
    static std::vector<bool> first_n(std::size_t n, std::size_t size) {
        std::vector<bool> out(size, false);
        for (std::size_t i = 0; i < n && i < size; ++i) out[i] = true;
        return out;
    }
    // Works on its own copy and by index, since the elements of a vector<bool> are not plain bool
    // references.
    static std::vector<bool> negate(std::vector<bool> v) {
        for (std::size_t i = 0; i < v.size(); ++i) v[i] = !v[i];
        return v;
    }
};

TEST_F(Level_SelectionsTest, ButtonsSortByTheWholeNumberTheirObjectIsNamedBy) {
    ScreenObjects s = build_objects(0);
    // The buttons are made out of order, as 3, 10, 1, 2, so the sorted list cannot come from the
    // order in which they were found.
    engine::Button* three = level_button(s.career_levels, "3");
    level_button(s.career_levels, "10");
    engine::Button* one = level_button(s.career_levels, "1");
    engine::Button* two = level_button(s.career_levels, "2");
    level_button(s.career_levels, "4")->object().set_active(false);  // hidden buttons are not collected
    // The counter is high enough to open every button here, so that each can be tapped.
    Prefs::set_int("Level", 10);
    Level_Selections* screen = start_main(s);
    // Sorted as text, "10" would come before "2"; sorted as numbers it is last.
    EXPECT_EQ(names(screen->LevelButtons), (std::vector<std::string>{"1", "2", "3", "10"}));
    screen->playMode(1);
    // The level is the position in the sorted list, not the number in the name.
    const std::pair<engine::Button*, int> taps[] = {{one, 0}, {two, 1}, {three, 2}};
    for (const auto& [button, level] : taps) {
        ASSERT_TRUE(button->click());
        EXPECT_EQ(SaveData::Instance().CurrentLevel, level) << button->object().name();
    }
    // This is the button named "10", which still stores 3, its position in the list.
    ASSERT_TRUE(screen->LevelButtons[3]->click());
    EXPECT_EQ(SaveData::Instance().CurrentLevel, 3);
}

// The parameter says where the inactive panel stands: true for a root object, false for a child of
// the career panel.
class InactivePanel : public Level_SelectionsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(InactivePanel, CollectsNoButtonsWhetherRootOrChild) {
    ScreenObjects s = build_objects(0);
    // The panel carries a button of its own as well as a numbered child button.
    engine::SceneObject* panel = GetParam() ? engine().create_object("Panel") : child(s.career, "Panel");
    auto* own = panel->add_component<engine::Button>();
    // With the counter at 10 a collected button would be opened. It starts closed and has to stay
    // closed, which shows that the screen did not touch it.
    own->interactable = false;
    level_button(panel, "1");
    panel->set_active(false);
    s.career_levels = panel;
    Prefs::set_int("Level", 10);
    Level_Selections* screen = start_main(s);
    EXPECT_TRUE(screen->LevelButtons.empty());
    EXPECT_FALSE(own->interactable);
}
INSTANTIATE_TEST_SUITE_P(Place, InactivePanel, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "root" : "child";
                         });

TEST_F(Level_SelectionsTest, EqualNumbersKeepFoundOrderAndUnnumberedButtonsGoLast) {
    ScreenObjects s = build_objects(0);
    // The buttons are made in the order Bonus, 2, 1, 2. Sorting gives 1, the first 2, the second
    // 2, then Bonus, so the two equal numbers must not change places.
    engine::Button* bonus = level_button(s.ship_levels, "Bonus");
    engine::Button* first_two = level_button(s.ship_levels, "2");
    level_button(s.ship_levels, "1");
    engine::Button* second_two = level_button(s.ship_levels, "2");
    Prefs::set_int("LevelShip", 10);
    Level_Selections* screen = start_main(s);
    ASSERT_EQ(screen->LevelButtonsShip.size(), 4u);
    EXPECT_EQ(screen->LevelButtonsShip[1].get(), first_two);
    EXPECT_EQ(screen->LevelButtonsShip[2].get(), second_two);
    EXPECT_EQ(screen->LevelButtonsShip[3].get(), bonus);
    EXPECT_TRUE(engine::Console::instance().contains(
        "\"Canvas/ShipPanel/Levels/Bonus\" is not named by a whole number"));
    // Mode 5 opens the ship panel, whose list is the one under test here.
    screen->playMode(5);
    ASSERT_TRUE(bonus->click());
    // A button without a number is still playable: it stores its position, 3, like the others.
    EXPECT_EQ(SaveData::Instance().CurrentLevelShip, 3);
}

// One set of stored counters, with the number of buttons, counted from the start of each list,
// that should be open for it.
struct CounterCase {
    const char* name;
    int level, ship, story;  // stored counters; -1 leaves the key missing
    std::size_t open_career, open_ship, open_story;
};

class LockedButtons : public Level_SelectionsTest, public ::testing::WithParamInterface<CounterCase> {};

TEST_P(LockedButtons, FollowEachModesCounterUpToPlayableLevels) {
    const CounterCase& c = GetParam();
    const std::pair<const char*, int> counters[] = {
        {"Level", c.level}, {"LevelShip", c.ship}, {"LevelStory", c.story}};
    // Leaving the key out is not the same as storing 0: a missing counter opens one level, a
    // stored 0 opens none.
    for (const auto& [key, value] : counters)
        if (value != -1) Prefs::set_int(key, value);
    // Eight buttons are more than the six playable levels, so the upper limit can be seen.
    Level_Selections* screen = start_main(build_objects(8));
    const std::pair<const LevelSelectionScreen::ButtonList*, std::size_t> lists[] = {
        {&screen->LevelButtons, c.open_career},
        {&screen->LevelButtonsShip, c.open_ship},
        {&screen->LevelButtonsStory, c.open_story}};
    for (const auto& [list, open] : lists) {
        ASSERT_EQ(list->size(), 8u);
        EXPECT_EQ(usable(*list), first_n(open, 8)) << "open " << open;
        // The child at index 1 must be shown on exactly the buttons that cannot be used.
        EXPECT_EQ(shown(*list, 1), negate(first_n(open, 8))) << "open " << open;
    }
}

// A counter of 4 opens four buttons, while 9 and 100 both stop at six and 0 and -5 open none.
INSTANTIATE_TEST_SUITE_P(Counters, LockedButtons,
                         ::testing::Values(CounterCase{"first_run", -1, -1, -1, 1, 1,
                                                       1},  // only the first level of each mode
                                           CounterCase{"within_the_lists", 4, 1, 2, 4, 1, 2},
                                           CounterCase{"capped_by_playable_levels", 9, 6, 7, 6, 6, 6},
                                           CounterCase{"zero_negative_and_large", 0, -5, 100, 0, 0, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Level_SelectionsTest, ALockedButtonDoesNothingWhenTapped) {
    // Two open levels are the indices 0 and 1, so index 2 is the first locked button.
    Prefs::set_int("Level", 2);
    Level_Selections* screen = start_main(build_objects(4));
    screen->playMode(1);
    // The stored level is set to something other than the tapped index and the default, so either
    // a write or a reset would show.
    SaveData::Instance().CurrentLevel = 1;
    EXPECT_FALSE(screen->LevelButtons[2]->click());
    EXPECT_EQ(SaveData::Instance().CurrentLevel, 1);
    EXPECT_FALSE(screen->LoadingScreen->active_self());
}

TEST_F(Level_SelectionsTest, UnlockedScreensOpenCareerAndShipLevelsBelowPlayableLevelsOnly) {
    ScreenObjects s = build_objects(8);
    // Story buttons as authored: the screen leaves them alone.
    engine::Button* story = s.story_levels->child(7)->get_component<engine::Button>();
    // Hiding this child on a story button gives it a state that the screen would change if it
    // handled that list.
    story->object().child(1)->set_active(false);
    // The first child is hidden on each career and ship button, so the ones seen later were shown
    // by the screen itself.
    for (engine::SceneObject* list : {s.career_levels, s.ship_levels})
        for (engine::SceneObject* b : list->children()) b->child(0)->set_active(false);
    // No counters are stored, and a screen with locks would open only the first level. This one
    // opens six of the eight.
    Level_Selections* screen = start_main(s, false);
    for (const auto* list : {&screen->LevelButtons, &screen->LevelButtonsShip}) {
        EXPECT_EQ(usable(*list), first_n(6, 8));
        EXPECT_EQ(shown(*list, 0), first_n(6, 8));
    }
    EXPECT_TRUE(story->interactable);
    EXPECT_FALSE(story->object().child(1)->active_self());
}

TEST_F(Level_SelectionsTest, StartingShowsTheModePanelPlaysMenuMusicAndLogsTheScreen) {
    SoundManager* sound = add_sound();
    engine().tick(kDt);
    // The sound manager is put into gameplay and time is stopped, so that the change to menu music
    // and the return to normal speed can both be seen.
    sound->gamePlay = true;
    sound->playGamePlaySound();
    engine().set_time_scale(0);
    engine().tick(kDt);
    ScreenObjects s = build_objects(3);
    // The panels start out the wrong way round, so the checks below pass only if the screen sets
    // them itself.
    s.loading->set_active(true);
    s.mode_panel->set_active(false);
    start_main(s);
    EXPECT_TRUE(s.mode_panel->active_self());
    EXPECT_FALSE(s.career->active_self());
    EXPECT_FALSE(s.loading->active_self());
    EXPECT_TRUE(s.mode3_lock->active_self());  // first run: both modes locked
    EXPECT_TRUE(s.mode4_lock->active_self());
    EXPECT_FALSE(sound->gamePlay);
    EXPECT_TRUE(sound->mainMenuSound->active_self());
    EXPECT_FALSE(sound->gamePlaySound->active_self());
    EXPECT_TRUE(sound->mainMenuSound->get_component<engine::AudioSource>()->is_playing());
    EXPECT_EQ(events(), (std::vector<std::string>{"Level_Selections"}));
    // The time scale is read after one more tick and is back at 1 from the 0 set above.
    engine().tick(kDt);
    EXPECT_EQ(engine().time_scale(), 1);
}

// The stored "UnlockMode3" and whether mode 3 stays locked.
class ModeLock : public Level_SelectionsTest, public ::testing::WithParamInterface<std::pair<int, bool>> {};

TEST_P(ModeLock, OpensOnlyWhenItsKeyHoldsTwo) {
    const auto [value, locked] = GetParam();
    Prefs::set_int("UnlockMode3", value);
    // Mode 4 is stored as open in every case, which shows that each lock follows its own key.
    Prefs::set_int("UnlockMode4", 2);
    ScreenObjects s = build_objects(1);
    start_main(s);
    EXPECT_EQ(s.mode3_lock->active_self(), locked);
    EXPECT_FALSE(s.mode4_lock->active_self());
}

// The value 3 is included because it stays locked: the lock opens at exactly 2, not from 2
// upwards.
INSTANTIATE_TEST_SUITE_P(StoredValues, ModeLock,
                         ::testing::Values(std::pair{0, true}, std::pair{1, true}, std::pair{2, false},
                                           std::pair{3, true}),
                         [](const auto& info) { return "stored" + std::to_string(info.param.first); });

// One tap on a mode: which modes are unlocked beforehand, then which panels, stored mode and ad
// calls are expected afterwards.
struct ModeCase {
    int mode;
    bool unlock3, unlock4;
    bool mode_panel, career, ship, story, loading;
    std::optional<int> stored_mode;  // "Mode" after the tap; nullopt: untouched
    std::vector<std::string> ads;    // right after the tap
};

class ModeTap : public Level_SelectionsTest, public ::testing::WithParamInterface<ModeCase> {};

const std::vector<std::string> kInterstitial{"ShowInterstitialAd"};

TEST_P(ModeTap, RecordsTheModeThenOpensItsPanelOrStartsItsLevel) {
    const ModeCase& c = GetParam();
    RecordingAds* ads = add_ads();
    SoundManager* sound = add_sound();
    ScreenObjects s = build_objects(3);
    Level_Selections* screen = start_main(s);
    // Unlocking goes through the running screen and not through stored values, so it has to take
    // effect without a restart.
    if (c.unlock3) screen->unlockMode(3);
    if (c.unlock4) screen->unlockMode(4);
    // A level other than 0 is stored first, so that the reset to 0 by modes that start at once can
    // be told from no write at all.
    SaveData::Instance().CurrentLevel = 2;
    const std::size_t clicks_before = clicks(*sound);
    screen->playMode(c.mode);
    const std::string label = "mode " + std::to_string(c.mode);
    // The tapped mode is recorded here even when it is locked or unknown, as the cases for 7 and 0
    // show, while "Mode" changes only when the tap leads somewhere.
    EXPECT_EQ(Prefs::get_int("playMode", -1), c.mode) << label;
    EXPECT_EQ(Level_Selections::ModeID, c.mode) << label;
    EXPECT_EQ(s.mode_panel->active_self(), c.mode_panel) << label;
    EXPECT_EQ(s.career->active_self(), c.career) << label;
    EXPECT_EQ(s.ship->active_self(), c.ship) << label;
    EXPECT_EQ(s.story->active_self(), c.story) << label;
    EXPECT_EQ(s.loading->active_self(), c.loading) << label;
    // Turning a missing key into nullopt keeps "never written" apart from any number that could be
    // stored.
    EXPECT_EQ(Prefs::has_key("Mode") ? std::optional<int>(Prefs::get_int("Mode", 0)) : std::nullopt,
              c.stored_mode)
        << label;
    // Modes that show the loading screen start directly at level 0. The others leave the stored
    // level at 2.
    EXPECT_EQ(SaveData::Instance().CurrentLevel, c.loading ? 0 : 2) << label;
    EXPECT_EQ(ads->calls, c.ads) << label;
    // One click sound is expected for each tap, also where the mode does not open.
    EXPECT_EQ(clicks(*sound), clicks_before + 1) << label;
    EXPECT_EQ(events().back(), "Mode " + std::to_string(c.mode)) << label;
}

// A locked mode leaves the mode panel open and calls no ad. Modes 1, 5 and 6 open a level list,
// also without an ad, while 2 and the unlocked 3 and 4 go straight to loading with one.
INSTANTIATE_TEST_SUITE_P(
    Modes, ModeTap,
    ::testing::ValuesIn(std::vector<ModeCase>{
        {1, false, false, false, true, false, false, false, 1, {}},
        {2, false, false, false, false, false, false, true, 2, kInterstitial},
        {3, false, false, true, false, false, false, false, std::nullopt, {}},
        {3, true, false, false, false, false, false, true, 2, kInterstitial},  // mode 3 plays as free mode
        {4, false, false, true, false, false, false, false, std::nullopt, {}},
        {4, false, true, false, false, false, false, true, 4, kInterstitial},
        {5, false, false, false, false, true, false, false, 5, {}},
        {6, false, false, false, false, false, true, false, 6, {}},
        {7, false, false, true, false, false, false, false, std::nullopt, {}},
        {0, false, false, true, false, false, false, false, std::nullopt, {}},
    }),
    [](const auto& info) {
        const ModeCase& c = info.param;
        return "mode" + std::to_string(c.mode) + (c.unlock3 || c.unlock4 ? "_unlocked" : "");
    });

TEST_F(Level_SelectionsTest, ALockedModeTapLeavesThePreviousModeInPlace) {
    Level_Selections* screen = start_main(build_objects(2));
    screen->playMode(5);
    screen->playMode(4);
    // The two keys part here: "playMode" follows the last tap, 4, while "Mode" keeps 5, the last
    // mode that opened.
    EXPECT_EQ(Prefs::get_int("playMode", 0), 4);
    EXPECT_EQ(Prefs::get_int("Mode", 0), 5);
    EXPECT_EQ(Level_Selections::ModeID, 4);
}

TEST_F(Level_SelectionsTest, ALevelTapShowsAnInterstitialStoresTheIndexAndLoadsTheNextOneLater) {
    RecordingAds* ads = add_ads();
    // A counter of 3 opens the indices 0 to 2, so the button tapped below is the last open one.
    Prefs::set_int("Level", 3);
    ScreenObjects s = build_objects(4);
    Level_Selections* screen = start_main(s);
    screen->playMode(1);
    // Cleared so that only calls made from the level tap onwards are compared.
    ads->calls.clear();
    ASSERT_TRUE(screen->LevelButtons[2]->click());
    EXPECT_EQ(SaveData::Instance().CurrentLevel, 2);
    EXPECT_TRUE(s.loading->active_self());
    EXPECT_EQ(ads->calls, (std::vector<std::string>{"ShowInterstitialAd"}));
    // Stops one frame short of half a second, where the next ad must not have been asked for yet.
    // The single tick after it reaches the half second.
    advance(engine(), 0.5 - kDt);
    EXPECT_EQ(ads->calls.size(), 1u);
    engine().tick(kDt);  // 0.5 s after the tap
    EXPECT_EQ(ads->calls, (std::vector<std::string>{"ShowInterstitialAd", "LoadInterstitialAd"}));
    // Another second passes to show that the delayed load happens once and is not repeated.
    advance(engine(), 1);
    EXPECT_EQ(ads->calls.size(), 2u);
}

TEST_F(Level_SelectionsTest, ShipAndStoryTapsStoreTheirOwnIndex) {
    Prefs::set_int("LevelShip", 4);
    Prefs::set_int("LevelStory", 4);
    ScreenObjects s = build_objects(4);
    Level_Selections* screen = start_main(s);
    screen->playMode(5);
    ASSERT_TRUE(screen->LevelButtonsShip[3]->click());
    EXPECT_EQ(SaveData::Instance().CurrentLevelShip, 3);
    // A ship tap leaves the career index alone, since each mode keeps its own.
    EXPECT_EQ(SaveData::Instance().CurrentLevel, 0);
    // The ship tap left the overlay on. It is hidden here so that the last check shows what the
    // story tap did.
    s.loading->set_active(false);
    screen->playMode(6);
    ASSERT_TRUE(screen->LevelButtonsStory[1]->click());
    // The index of a story level is stored in CurrentLevelHeleped.
    EXPECT_EQ(SaveData::Instance().CurrentLevelHeleped, 1);
    EXPECT_FALSE(s.story->active_self());
    EXPECT_TRUE(s.loading->active_self());
}

TEST_F(Level_SelectionsTest, WithoutAdOrSoundManagersEverythingElseStillHappens) {
    Level_Selections* screen = start_main(build_objects(2));
    screen->playMode(2);
    EXPECT_TRUE(screen->LoadingScreen->active_self());
    advance(engine(), 1);  // the delayed load finds no ad manager either
    EXPECT_EQ(events().back(), "Mode 2");
}

TEST_F(Level_SelectionsTest, TheSelectedModeOutlivesTheScreen) {
    const engine::GlobalInfo* global = engine::Registry::instance().find_global("Level_Selections.ModeID");
    ASSERT_NE(global, nullptr);
    ScreenObjects s = build_objects(2);
    Level_Selections* screen = start_main(s);
    EXPECT_EQ(Level_Selections::instance.get(), screen);
    screen->playMode(5);
    // The loop runs over a copy of the roots, because destroying objects may change the engine's
    // own list while it is being walked.
    for (engine::SceneObject* root : std::vector<engine::SceneObject*>(engine().roots()))
        engine().destroy(root);
    engine().tick(kDt);
    // Only the instance reference ends with the screen. The static ModeID keeps 5 until a new
    // screen sets it back to 0.
    EXPECT_FALSE(Level_Selections::instance);
    EXPECT_EQ(Level_Selections::ModeID, 5);
    EXPECT_EQ(global->get(), 5);
    // A new screen starts with no mode tapped.
    start_main(build_objects(2));
    EXPECT_EQ(global->get(), 0);
}

TEST_F(Level_SelectionsTest, UnlockModeOpensOnlyModesThreeAndFour) {
    ScreenObjects s = build_objects(1);
    Level_Selections* screen = start_main(s);
    // Neither 5 nor 0 has a lock, so these calls must not write a key or open anything.
    screen->unlockMode(5);
    screen->unlockMode(0);
    EXPECT_FALSE(Prefs::has_key("UnlockMode3"));
    EXPECT_FALSE(Prefs::has_key("UnlockMode4"));
    EXPECT_TRUE(s.mode3_lock->active_self());
    EXPECT_TRUE(s.mode4_lock->active_self());
    screen->unlockMode(4);
    // 2 is the stored value that a starting screen takes as unlocked, so the mode stays open for
    // the next one.
    EXPECT_EQ(Prefs::get_int("UnlockMode4", 0), 2);
    EXPECT_FALSE(s.mode4_lock->active_self());
    EXPECT_TRUE(s.mode3_lock->active_self());
}

TEST_F(Level_SelectionsTest, BackShowsTheBackOverlayAndAMissingOneIsReported) {
    ScreenObjects s = build_objects(1);
    Level_Selections* screen = start_main(s);
    screen->BackBtn();
    EXPECT_TRUE(s.loading_back->active_self());
    // With the reference emptied, the same call must carry on and report the field and the object
    // that holds it.
    screen->LoadingScreen1 = {};
    screen->BackBtn();
    EXPECT_TRUE(
        engine::Console::instance().contains("Level_Selections.LoadingScreen1 is not set (\"Controller\")"));
}

}  // namespace
