// The vehicle selection screen and its customization panel on the game's own scene.

#include "VehiclesFixture.h"

#include <chrono>
#include <thread>

#include "frontend/LoadScene.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Rendering.h"
#include "progress/SaveData.h"
#include "support/WaitUntil.h"
#include "vehicles/Customization.h"
#include "vehicles/PlayerSelection.h"

namespace {

using engine::Prefs;
using engine::SceneObject;

// Gives each test the loaded selection scene after one frame, with its two main components at
// hand. Both pointers are borrowed from components of that scene, so a test that switches scenes
// must not use them afterwards.
class SelectionScreenTest : public VehiclesTest {
protected:
    void SetUp() override {
        VehiclesTest::SetUp();
        // The base set-up does not reset this static. Clearing it before the load means a non-null
        // instance below was set by this scene's screen and not left by an earlier test.
        PlayerSelection::instance = {};
        ASSERT_TRUE(engine_->load_scene("PlayerSelection"));
        run(1);
        selection = PlayerSelection::instance.get();
        ASSERT_NE(selection, nullptr);
        customization = engine_->object_by_id("customization")->get_component<Customization>();
    }
    SceneObject* id(const char* name) { return engine_->object_by_id(name); }
    // The body material of truck `i`, as its cab's renderer draws it.
    engine::Color body_colour(int i) {
        const std::string cab = "truck" + std::to_string(i) + ".";
        SceneObject* lower = id(("truck" + std::to_string(i)).c_str())->find_child("Cab/Lower");
        return lower->get_component<engine::MeshRenderer>()->shared_material->color;
    }

    PlayerSelection* selection = nullptr;
    Customization* customization = nullptr;
};

TEST_F(SelectionScreenTest, ANegativePriceSellsNothingAndSaysSoOnce) {
    // A bare "enough coins" check would pass here, as 10 is more than -500, and subtracting the
    // price would raise the balance to 510.
    selection->Players[1].CoinsPrice = -500;
    Prefs::set_int("coins", 10);
    selection->Next();
    selection->buyPlayer();
    EXPECT_EQ(Prefs::get_int("coins", 0), 10);
    EXPECT_FALSE(Prefs::has_key("UnlockedPlayer1"));
    EXPECT_TRUE(selection->Players[1].Locked);
    EXPECT_EQ(log_count("PlayerSelection: vehicle 1 has the price -500; it is not sold"), 1u);
}

TEST_F(SelectionScreenTest, CoinsWinOverGemsAndAVideoOnlyTruckCannotBeBought) {
    PlayerAttributes& both = selection->Players[2];
    both.UnlockThroughCoins = true;  // and gems, as the scene has it
    both.CoinsPrice = 300;
    // Exactly the price: 300 - 300 leaves 0, so an equal balance is enough to buy, while the 1000
    // gems must stay whole.
    Prefs::set_int("coins", 300);
    Prefs::set_int("gems", 1000);
    selection->current = 2;
    // The index was set directly, without Next, so the price panel is refreshed by hand before its
    // buttons are checked.
    selection->GetPlayerInfo();
    EXPECT_TRUE(shown("Canvas/SelectionPanel/PricePanel/BuyCoins"));
    EXPECT_FALSE(shown("Canvas/SelectionPanel/PricePanel/BuyGems"));
    selection->buyPlayer();
    // The default of -1 tells a stored balance of 0 from a missing key.
    EXPECT_EQ(Prefs::get_int("coins", -1), 0);
    EXPECT_EQ(Prefs::get_int("gems", -1), 1000);
    EXPECT_EQ(Prefs::get_string("UnlockedPlayer2", ""), "Purchased");

    // Far more than the sale above cost, so a refusal cannot be put down to a lack of coins.
    Prefs::set_int("coins", 100000);
    selection->current = 3;  // video only
    selection->buyPlayer();
    EXPECT_FALSE(Prefs::has_key("UnlockedPlayer3"));
    EXPECT_EQ(Prefs::get_int("coins", 0), 100000);
}

TEST_F(SelectionScreenTest, TheStoryPlayButtonStoresItsTruckAndOpensNothing) {
    // The two indices differ, so the second check of the stored truck cannot pass on the value the
    // first button left behind.
    selection->currentHeleped = 4;
    selection->currentShip = 3;
    selection->PlayLevelHeleped();
    EXPECT_EQ(SaveData::Instance().finalPlayer(), 4);
    // Has to be checked before PlayLevelShip, which does open the loading screen.
    EXPECT_FALSE(shown("Canvas/LoadingScreen"));
    selection->PlayLevelShip();
    EXPECT_EQ(SaveData::Instance().finalPlayer(), 3);
    EXPECT_TRUE(shown("Canvas/LoadingScreen"));
}

TEST_F(SelectionScreenTest, LevelStartNamesTheNextSceneAndSwitchesToIt) {
    selection->NextScene = Scenes::MainMenu;  // a scene of the types these tests register
    selection->startLevelStart();
    EXPECT_EQ(LoadScene::SceneName, "MainMenu");
    // Read before the wait, while the selection scene is still the current one.
    ASSERT_NE(selection->async, nullptr);
    // The file is read on a worker thread; frames go on until it is in.
    testsupport::wait_until([&] { return engine_->scene_name() == "MainMenu"; }, [&] { run(1); });
    // The result of the wait is not used, so this is the check that fails if the switch has not
    // happened by the deadline.
    EXPECT_EQ(engine_->scene_name(), "MainMenu");
}

TEST_F(SelectionScreenTest, TheCameraReturnsToItsRestPoseByHalfTheGapAFrameAndHoldsWhenPaused) {
    SceneObject* camera = id("camera");
    const engine::Vec3 rest = id("cam_rest")->position();
    // A gap of 4 along x: one frame leaves 2, three frames at time scale 0 still leave 2, and
    // thirty more halvings bring it far below the 0.001 tolerance.
    camera->set_position(rest + engine::Vec3{4, 0, 0});
    selection->defaultPosition = true;
    run(1);
    EXPECT_NEAR(camera->position().x, rest.x + 2, 1e-4);
    engine_->set_time_scale(0);
    run(3);
    EXPECT_NEAR(camera->position().x, rest.x + 2, 1e-4);
    engine_->set_time_scale(1);
    run(30);
    EXPECT_NEAR(engine::distance(camera->position(), rest), 0, 1e-3);
}

TEST_F(SelectionScreenTest, PaintRecoloursTheTrucksBodyMaterialAndLeavingPutsTheStoredColourBack) {
    const engine::Color stock = body_colour(0);
    Prefs::set_int("coins", 100);
    selection->cutmizationActive();
    // Opening the panel fills entry 0 from the truck itself, so index 0 always means the stock
    // paint here.
    EXPECT_EQ(customization->allColors[0], stock);
    // The stock paint item itself wears the truck's own colour.
    EXPECT_EQ(id("color_item0")->get_component<engine::Image>()->color, stock);

    customization->updateColor(3);  // unbought: previewed only
    EXPECT_EQ(body_colour(0), customization->allColors[3]);
    // No paint is stored yet, so leaving falls back to the stock colour; it also sets the flag
    // that sends the camera back to rest.
    customization->backBtn();
    EXPECT_EQ(body_colour(0), stock);
    EXPECT_TRUE(selection->defaultPosition);

    selection->cutmizationActive();
    customization->updateColor(5);
    customization->buyColor();
    // The 0 in the key is the truck's index and the value is the paint's index, so each truck has
    // its own stored paint.
    EXPECT_EQ(Prefs::get_int("PlayerColor0playerStats", -1), 5);
    // Paint 2 is previewed over the bought paint 5. Leaving must bring back 5, neither the preview
    // nor the stock colour.
    customization->updateColor(2);
    customization->backBtn();
    EXPECT_EQ(body_colour(0), customization->allColors[5]);
    // Other trucks keep their own paint.
    EXPECT_NE(body_colour(1), customization->allColors[5]);
}

TEST_F(SelectionScreenTest, TheTappedTabIsLitAndAnUnboughtPaintStaysOnThePaintTab) {
    selection->cutmizationActive();
    const engine::Color stock = customization->allColors[0];  // nothing bought: the stock paint
    // Joins the indices of all lit tab marks, so comparing with "1" also proves the other three
    // are off; two lit marks would give something like "01".
    auto lit = [&] {
        std::string out;
        for (int i = 0; i < 4; ++i)
            if (id(("tab_" + std::to_string(i) + "_mark").c_str())->active_self()) out += std::to_string(i);
        return out;
    };
    EXPECT_EQ(lit(), "0");
    customization->updateColor(3);  // unbought: on the truck while the paint tab is open
    EXPECT_EQ(body_colour(0), customization->allColors[3]);
    // Clicked through the button instead of calling the panel's method, so the scene's wiring of
    // the tab is tested too.
    ASSERT_TRUE(id("tab_1")->get_component<engine::Button>()->click());
    EXPECT_EQ(lit(), "1");
    EXPECT_EQ(body_colour(0), stock);
    EXPECT_TRUE(id("tyreBar")->active_self());
    EXPECT_FALSE(id("colorBar")->active_self());
    // A bought paint stays on in every tab.
    Prefs::set_int("coins", 100);
    ASSERT_TRUE(id("tab_0")->get_component<engine::Button>()->click());
    // Same steps as with paint 3 above, but bought before the tab changes, which is what keeps it
    // on the truck.
    customization->updateColor(5);
    customization->buyColor();
    ASSERT_TRUE(id("tab_3")->get_component<engine::Button>()->click());
    EXPECT_EQ(lit(), "3");
    EXPECT_EQ(body_colour(0), customization->allColors[5]);
    // Leaving and coming back opens on the paint tab, lit.
    customization->backBtn();
    selection->cutmizationActive();
    EXPECT_EQ(lit(), "0");
}

TEST_F(SelectionScreenTest, EachTabPullsTheCameraTowardItsPoseAndEnginesAfterDecalsPullsBoth) {
    selection->cutmizationActive();
    SceneObject* camera = id("camera");
    customization->Decals();
    // Forty halvings of the gap, enough to bring the camera to the decal pose within the
    // tolerance.
    run(40);
    EXPECT_NEAR(engine::distance(camera->position(), id("cam_decals")->position()), 0, 1e-3);
    // Turns the spoiler pull on and the colour pull off but leaves the decal pull set, so both act
    // in the same frame.
    customization->engines();
    EXPECT_TRUE(customization->spoilerPosition);
    EXPECT_TRUE(customization->decalsPosition);
    EXPECT_FALSE(customization->colorPosition);
    // One frame: half way to the spoiler pose, then half of what is left toward the decal pose.
    const engine::Vec3 start = camera->position();
    const engine::Vec3 spoiler = id("cam_spoiler")->position(), decals = id("cam_decals")->position();
    // The order matters. With the camera at the decal pose, call it 0, and the spoiler pose at 8,
    // the first pull gives 4 and the second 2; the other way round would end at 4.
    const engine::Vec3 after_spoiler = start + (spoiler - start) * 0.5f;
    const engine::Vec3 expected = after_spoiler + (decals - after_spoiler) * 0.5f;
    run(1);
    EXPECT_NEAR(engine::distance(camera->position(), expected), 0, 1e-3);
}

}  // namespace
