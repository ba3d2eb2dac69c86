/*
 * Checks how the LevelSelection and LevelSelections screens behave, both where they agree and
 * where they differ. Shared behaviour runs as parameterised tests, in which an index picks the
 * screen and both are driven through their common base, LevelSelectionScreen. Differences, such as
 * when the instance is set and what mode 6 does, have tests of their own. Most tests build a
 * screen, call playMode or click a button, then compare panels, preferences and SaveData with the
 * expected values.
 */
#include <tuple>

#include "SelectionFixture.h"

namespace {

using engine::Prefs;

class VariantsTest : public SelectionTest {
protected:
    // The career panel goes into the field LevelSelections here, but into LevelSelection in
    // start_older; the names look swapped between the two types, so take care when copying lines.
    LevelSelection* start_old(const ScreenObjects& s) {
        return start_screen<LevelSelection>(s, [&](LevelSelection& screen) {
            screen.Locked = true;
            screen.LevelsPanelStory = s.story_levels;
            screen.LevelSelections = s.career;
        });
    }
    LevelSelections* start_older(const ScreenObjects& s) {
        return start_screen<LevelSelections>(s, [&](LevelSelections& screen) {
            screen.Locked = true;
            screen.LevelsPanelStory = s.story_levels;
            screen.LevelSelection = s.career;
        });
    }
    // Either variant, by index: 0 LevelSelection, 1 LevelSelections.
    LevelSelectionScreen* start_variant(int which, const ScreenObjects& s) {
        if (which == 0) return start_old(s);
        return start_older(s);
    }
    // An ad manager and the given stored values, then the variant's screen.
    LevelSelectionScreen* variant_with(int which, std::initializer_list<std::pair<const char*, int>> stored) {
        // The ad manager and the stored values come before the screen, because start_variant
        // already runs its first frame and start-up must find them in place.
        ads = add_ads();
        for (const auto& [key, value] : stored) Prefs::set_int(key, value);
        objects = build_objects(3);
        return start_variant(which, objects);
    }
    // The older screens ask for no advertisement and log no analytics event.
    void expect_no_ads_or_events(const std::string& label) {
        // Needs variant_with to have run first, since `ads` is null until then. The label tells
        // which case failed.
        EXPECT_TRUE(ads->calls.empty()) << label;
        EXPECT_TRUE(events().empty()) << label;
    }

    // Filled by variant_with only; tests that call build_objects themselves keep their own local
    // ScreenObjects.
    RecordingAds* ads = nullptr;
    ScreenObjects objects;
};

TEST_F(VariantsTest, InstanceIsSetBeforeTheFirstFrameOrWhenCreated) {
    ScreenObjects s = build_objects(1);
    auto old = std::make_unique<LevelSelection>();
    wire_common(*old, s);
    LevelSelection* added =
        static_cast<LevelSelection*>(engine().create_object("Old")->add_component(std::move(old)));
    // This variant sets its instance during the first frame, whereas the other one, below, has it
    // as soon as add_component returns, with no tick between.
    EXPECT_FALSE(LevelSelection::instance);
    engine().tick(kDt);
    EXPECT_EQ(LevelSelection::instance.get(), added);

    auto older = std::make_unique<LevelSelections>();
    wire_common(*older, s);
    LevelSelections* added2 =
        static_cast<LevelSelections*>(engine().create_object("Older")->add_component(std::move(older)));
    EXPECT_EQ(LevelSelections::instance.get(), added2);
}

// Each case runs on one of the two variants: 0 LevelSelection, 1 LevelSelections.
class EachVariant : public VariantsTest, public ::testing::WithParamInterface<int> {};

// Any index but 0 gives the second name, matching the choice in start_variant. It serves both as
// test name and as failure label.
std::string variant_name(int which) {
    return which == 0 ? "LevelSelection" : "LevelSelections";
}

TEST_P(EachVariant, LevelButtonsOnlyStoreTheIndexAndTheStoryListStaysEmpty) {
    LevelSelectionScreen* screen = variant_with(GetParam(), {{"Level", 3}, {"LevelShip", 3}});
    EXPECT_TRUE(screen->LevelButtonsStory.empty());
    // Stops the test here on a short list, since entry 2 is used below.
    ASSERT_EQ(screen->LevelButtons.size(), 3u);
    screen->playMode(1);
    ASSERT_TRUE(screen->LevelButtons[2]->click());
    screen->playMode(5);
    ASSERT_TRUE(screen->LevelButtonsShip[1]->click());
    EXPECT_EQ(SaveData::Instance().CurrentLevel, 2);
    EXPECT_EQ(SaveData::Instance().CurrentLevelShip, 1);
    EXPECT_FALSE(objects.loading->active_self());
    // One second is 60 frames, enough to catch an advertisement or event that comes some frames
    // after the click rather than at once.
    advance(engine(), 1);
    expect_no_ads_or_events(variant_name(GetParam()));
}

TEST_P(EachVariant, CareerAndShipModesUseEachVariantsCareerPanel) {
    ScreenObjects s = build_objects(2);
    LevelSelectionScreen* screen = start_variant(GetParam(), s);
    EXPECT_FALSE(s.career->active_self());  // hidden when the screen starts
    screen->playMode(1);
    EXPECT_TRUE(s.career->active_self());
    EXPECT_EQ(Prefs::get_int("Mode", 0), 1);
    screen->playMode(5);
    EXPECT_FALSE(s.career->active_self());
    // start_screen had switched the ship panel off, so playMode(5) must have turned it on.
    EXPECT_TRUE(s.ship->active_self());
    EXPECT_EQ(Prefs::get_int("Mode", 0), 5);
}

INSTANTIATE_TEST_SUITE_P(Variants, EachVariant, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) { return variant_name(info.param); });

// A variant and a single-level mode (2, 3 or 4).
class SingleLevelMode : public VariantsTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(SingleLevelMode, ShowsTheOverlayWithoutAnInterstitial) {
    const auto [which, mode] = GetParam();
    LevelSelectionScreen* screen = variant_with(which, {{"UnlockMode3", 2}, {"UnlockMode4", 2}});
    // Starts at a value other than 0, so that the check below proves playMode reset the level.
    SaveData::Instance().CurrentLevel = 1;
    screen->playMode(mode);
    EXPECT_FALSE(objects.mode_panel->active_self());
    EXPECT_TRUE(objects.loading->active_self());
    EXPECT_EQ(SaveData::Instance().CurrentLevel, 0);
    // Modes 2 and 3 both store 2, and mode 4 stores 4.
    EXPECT_EQ(Prefs::get_int("Mode", 0), mode == 4 ? 4 : 2);
    expect_no_ads_or_events(variant_name(which) + ", mode " + std::to_string(mode));
}

// Two variants times three modes give six cases, with names such as "LevelSelection_mode2"; the
// names must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Variants, SingleLevelMode,
                         ::testing::Combine(::testing::Values(0, 1), ::testing::Values(2, 3, 4)),
                         [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return variant_name(std::get<0>(info.param)) + "_mode" +
                                    std::to_string(std::get<1>(info.param));
                         });

TEST_F(VariantsTest, ModeSixOpensNothingOnTheOldScreen) {
    SoundManager* sound = add_sound();
    ScreenObjects s = build_objects(2);
    LevelSelection* screen = start_old(s);
    // A known value beforehand shows that mode 6 leaves "Mode" alone, although "playMode" and
    // ModeID do change.
    Prefs::set_int("Mode", 1);
    // Read after the screen has started, so only the click made by playMode(6) is counted.
    const std::size_t before = clicks(*sound);
    screen->playMode(6);
    EXPECT_EQ(Prefs::get_int("playMode", 0), 6);
    EXPECT_EQ(screen->ModeID, 6);
    EXPECT_EQ(Prefs::get_int("Mode", 0), 1);
    EXPECT_TRUE(s.mode_panel->active_self());
    EXPECT_FALSE(s.career->active_self());
    EXPECT_FALSE(s.story->active_self());
    EXPECT_EQ(clicks(*sound), before + 1);
    EXPECT_EQ(Level_Selections::ModeID, 0);  // the variants keep their own selected mode
}

TEST_F(VariantsTest, ModeSixOpensTheCareerPanelAsShipModeOnTheOlderScreen) {
    ScreenObjects s = build_objects(2);
    LevelSelections* screen = start_older(s);
    // start_screen left this panel hidden; it is shown again so that the check below can see
    // playMode hide it.
    s.ship->set_active(true);
    screen->playMode(6);
    EXPECT_EQ(screen->ModeID, 6);
    // The stored mode is 5, the value ship mode stores, while ModeID keeps the 6 that was asked
    // for.
    EXPECT_EQ(Prefs::get_int("Mode", 0), 5);
    EXPECT_FALSE(s.mode_panel->active_self());
    EXPECT_FALSE(s.ship->active_self());
    EXPECT_TRUE(s.career->active_self());
}

TEST_F(VariantsTest, PlayLevelStoryStoresTheStoryIndex) {
    LevelSelection* old = start_old(build_objects(1));
    // The index is stored as given: 4 is accepted although each panel has a single button.
    old->PlayLevelStory(4);
    EXPECT_EQ(SaveData::Instance().CurrentLevelHeleped, 4);
    // The overlay is reached through the screen because the ScreenObjects was a temporary and is
    // gone by now.
    EXPECT_FALSE(old->LoadingScreen->active_self());
}

}  // namespace
