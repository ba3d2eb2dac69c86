// The main menu on the game's own scene, and the two small screen helpers.

#include "FrontendFixture.h"

#include "frontend/ChangeSteeringPng.h"
#include "frontend/EnableScene.h"
#include "frontend/MainMenu.h"
#include "progress/SaveData.h"

namespace {

// Opens the menu from the shipped assets instead of a hand-built tree, so these tests also depend
// on the "menu" id and the components in that scene file.
class MainMenuTest : public FrontendTest {
protected:
    // Returns null when the scene has no object "menu" or that object has no MainMenu, so callers
    // assert the result before using it. The one frame lets the requested load take effect before
    // the lookup.
    MainMenu* open_menu() {
        engine(HH_ASSETS_DIR).load_scene("MainMenu");
        run(1);
        engine::SceneObject* o = engine().object_by_id("menu");
        return o ? o->get_component<MainMenu>() : nullptr;
    }
};

TEST_F(MainMenuTest, OpeningPlaysOneClickFromReapplyingTheSteeringScheme) {
    ASSERT_NE(open_menu(), nullptr);
    ASSERT_NE(SoundManager::instance.get(), nullptr);
    EXPECT_EQ(SoundManager::instance->soundSource->one_shots_playing(), 1u);
}

TEST_F(MainMenuTest, TheCoinRewardAddsFiveHundredEachTimeWithoutANotification) {
    MainMenu* menu = open_menu();
    ASSERT_NE(menu, nullptr);
    int raised = 0;
    // The handler holds a reference to the local counter, so it must be unsubscribed before the
    // test returns; allCashUpdate is static and can outlive it.
    const auto token = SaveData::allCashUpdate.subscribe([&] { ++raised; });
    menu->Getcoin();
    menu->Getcoin();
    SaveData::allCashUpdate.unsubscribe(token);
    // From an empty store, 0 + 500 + 500 = 1000. The label shows the sum although the event was
    // not raised, so other listeners do not hear of the reward.
    EXPECT_EQ(engine::Prefs::get_int("coins", 0), 1000);
    EXPECT_EQ(menu->txt->text, "1000");
    EXPECT_EQ(raised, 0);
}

TEST_F(MainMenuTest, TheRewardVideoAsksTheAdManagerOnlyWhenThereIsOne) {
    MainMenu* menu = open_menu();
    ASSERT_NE(menu, nullptr);
    menu->RewardVideo();  // no ad manager: nothing happens
    EXPECT_EQ(engine::Prefs::get_int("coins", 0), 0);
    RecordingAds* ads = add_ads();
    menu->RewardVideo();
    menu->RewardVideo();
    // The two presses ask for different ads, first the rewarded video and then the rewarded
    // interstitial. RecordingAds drops the reward callbacks, which is why the coins stay at 0.
    EXPECT_EQ(ads->calls, (std::vector<std::string>{"ShowRewardedVideo", "ShowRewardedInterstitialAd"}));
    EXPECT_EQ(engine::Prefs::get_int("coins", 0), 0);  // paid only by the reward callback
}

TEST_F(MainMenuTest, SteeringPictureFollowsTheScreenKindAndEnableSceneSwitchesOnItsListSkippingGaps) {
    // The picture must come from "ship" because checkSteeringForShip is true. The list names B
    // before A and ends in null, and both real objects start inactive, so each has to be switched
    // on by the component.
    write_scene("Helpers", R"({ "format": 1, "name": "Helpers",
      "assets": { "car": { "type": "Sprite" }, "ship": { "type": "Sprite" } },
      "objects": [
        { "id": "wheel", "name": "Wheel", "components": [ { "type": "Image" },
          { "type": "ChangeSteeringPng", "CarSteeringSprite": "car", "ShipSteeringSprite": "ship",
            "SteeringImage": "@wheel/Image", "checkSteeringForShip": true } ] },
        { "id": "a", "name": "A", "active": false }, { "id": "b", "name": "B", "active": false },
        { "name": "Enabler", "components": [ { "type": "EnableScene", "EnableObjects": ["@b", "@a", null] } ] } ] })");
    engine().load_scene("Helpers");
    run(1);
    auto* wheel = engine().object_by_id("wheel")->get_component<engine::Image>();
    ASSERT_NE(wheel->sprite, nullptr);
    EXPECT_EQ(wheel->sprite->name, "ship");
    EXPECT_EQ(log_count("ChangeImageToShip"), 1u);
    EXPECT_TRUE(engine().object_by_id("a")->active_self());
    EXPECT_TRUE(engine().object_by_id("b")->active_self());
}

}  // namespace
