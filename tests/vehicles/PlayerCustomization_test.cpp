#include "VehiclesFixture.h"

#include "platform/engine/Prefs.h"

namespace {

using engine::Prefs;

// Truck 3 of the game (customization key 3), and truck 1 beside it, switched off.
const char* kStage = R"({"format": 1, "name": "Stage", "objects": [
    {"prefab": "trucks/truck3", "id": "t3"},
    {"prefab": "trucks/truck1", "id": "t1", "active": false} ]})";

const char* kWheels[] = {"WheelFL", "WheelFR", "WheelML", "WheelMR", "WheelRL", "WheelRR"};

class PlayerCustomizationTest : public VehiclesTest {
protected:
    // The tyre item every wheel of the truck shows, or -1 when the wheels disagree or show none
    // or more than one.
    int tyre_shown(const std::string& truck) {
        int item = -2;
        for (const char* wheel : kWheels) {
            int on = -1, count = 0;
            for (int i = 0; i < 4; ++i)
                if (shown(truck + "/Wheels/" + wheel + "/Tyre" + std::to_string(i))) on = i, ++count;
            if (count != 1 || (item != -2 && item != on)) return -1;
            item = on;
        }
        return item;
    }
    // The one shown item of Spoilers or Decals, -1 for none, -2 for more than one.
    int item_shown(const std::string& truck, const std::string& kind, const std::string& item) {
        int on = -1;
        for (int i = 0; i < 4; ++i)
            if (shown(truck + "/" + kind + "/" + item + std::to_string(i))) on = on == -1 ? i : -2;
        return on;
    }
    PlayerCustomization* truck(const std::string& path) {
        return at(path)->get_component<PlayerCustomization>();
    }
};

TEST_F(PlayerCustomizationTest, AFreshTruckShowsStockTyresAndNoSpoilerOrDecal) {
    load(kStage);
    EXPECT_EQ(PlayerCustomization::instance.get(), truck("Truck3"));
    EXPECT_EQ(tyre_shown("Truck3"), 0);
    EXPECT_EQ(item_shown("Truck3", "Spoilers", "Spoiler"), -1);
    EXPECT_EQ(item_shown("Truck3", "Decals", "Decal"), -1);
    EXPECT_EQ(truck("Truck3")->tyre_count(), 4);
}

TEST_F(PlayerCustomizationTest, StoredChoicesShowWhenTheModelIsEnabledAndItBecomesTheInstance) {
    Prefs::set_int("PlayerTyres1", 2);
    Prefs::set_int("PlayerSpoilers1", 0);  // item 0 is a model too, unlike no choice at all
    Prefs::set_int("PlayerDecals1", 3);
    load(kStage);
    at("Truck1")->set_active(true);
    EXPECT_EQ(PlayerCustomization::instance.get(), truck("Truck1"));
    EXPECT_EQ(tyre_shown("Truck1"), 2);
    EXPECT_EQ(item_shown("Truck1", "Spoilers", "Spoiler"), 0);
    EXPECT_EQ(item_shown("Truck1", "Decals", "Decal"), 3);
    // Truck 3's own keys are untouched and it still shows its stock items.
    EXPECT_EQ(tyre_shown("Truck3"), 0);
}

TEST_F(PlayerCustomizationTest, StoredIndicesThatNameNoModelChangeNothingAndSayWhere) {
    Prefs::set_int("PlayerTyres3", 9);
    Prefs::set_int("PlayerSpoilers3", 1);
    Prefs::set_int("PlayerDecals3", -1);
    load(kStage);
    EXPECT_EQ(tyre_shown("Truck3"), 0);
    EXPECT_EQ(item_shown("Truck3", "Spoilers", "Spoiler"), 1);
    EXPECT_EQ(item_shown("Truck3", "Decals", "Decal"), -1);
    EXPECT_EQ(log_count("\"PlayerTyres3\" is 9, which names none of the 4 tyre models of \"Truck3\""), 1u);
    EXPECT_EQ(log_count("\"PlayerDecals3\" is -1, which names none of the 4 decal models of \"Truck3\""), 1u);
    EXPECT_EQ(log_count("PlayerCustomization:"), 2u);
}

TEST_F(PlayerCustomizationTest, PreviewShowsWithoutStoringAndBuyingStoresTheChoiceAndTheMark) {
    load(kStage);
    PlayerCustomization* t = truck("Truck3");
    t->activeTyresID = 3;
    t->updateTyres();
    EXPECT_EQ(tyre_shown("Truck3"), 3);
    EXPECT_FALSE(Prefs::has_key("PlayerTyres3"));
    t->checkTyres();
    EXPECT_EQ(tyre_shown("Truck3"), 0);

    t->activeDecalsID = 2;
    t->buyDecals();
    EXPECT_EQ(item_shown("Truck3", "Decals", "Decal"), 2);
    EXPECT_EQ(Prefs::get_int("PlayerDecals3", -1), 2);
    EXPECT_EQ(Prefs::get_int("decalsPurchased32", 0), 2);

    // A bad active index is refused: nothing shown changes, nothing is stored.
    t->activeSpoilerID = 4;
    t->buySpoilers();
    EXPECT_EQ(item_shown("Truck3", "Spoilers", "Spoiler"), -1);
    EXPECT_FALSE(Prefs::has_key("PlayerSpoilers3"));
    EXPECT_FALSE(Prefs::has_key("spoilerPurchased34"));
    EXPECT_EQ(log_count("the active spoiler item is 4"), 1u);
}

}  // namespace
