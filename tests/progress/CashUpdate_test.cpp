/*
 * Checks how a CashUpdate component fills its coin and gem labels. Each test builds a display
 * inside a small engine, writes balances through the save data or straight into the preferences,
 * and reads the label text back. The gem label follows writes through a subscription in the static
 * list SaveData::allGemsUpdate, while the coin label changes on the first frame and on
 * updateCash(). Because that list outlives the engine objects, several tests also count its
 * entries before and after a display is destroyed.
 */
#include <string>

#include "ProgressFixture.h"
#include "progress/CashUpdate.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

class CashUpdateTest : public ProgressTest {
protected:
    // A display with its two labels, past its first frame.
    CashUpdate* display(bool cash, bool gems) {
        engine::SceneObject* o = engine_.create_object("Display");
        coins_label = o->add_component<engine::TextLabel>();
        gems_label = engine_.create_object("GemsLabel", o)->add_component<engine::TextLabel>();
        // The component is filled in before it is handed to the object, so its flags and labels
        // are already set when the first tick runs.
        auto c = std::make_unique<CashUpdate>();
        c->cash = cash;
        c->gems = gems;
        c->CashText = coins_label;
        c->GemsText = gems_label;
        auto* added = static_cast<CashUpdate*>(o->add_component(std::move(c)));
        engine_.tick(kDt);
        return added;
    }

    engine::Engine engine_;
    // These point at the labels of the latest display() call; the loop over cases replaces them on
    // every pass.
    engine::TextLabel* coins_label = nullptr;
    engine::TextLabel* gems_label = nullptr;
};

TEST_F(CashUpdateTest, GemsDisplayFollowsGemWritesOnlyWhileEnabled) {
    save.Gems(7);
    CashUpdate* d = display(false, true);
    EXPECT_EQ(gems_label->text, "7");
    save.Gems(12);
    EXPECT_EQ(gems_label->text, "12");
    d->set_enabled(false);
    // This write is missed while the display is disabled: the label stays at 12 and next changes
    // with the write of 31.
    save.Gems(30);
    EXPECT_EQ(gems_label->text, "12");
    d->set_enabled(true);  // enabling again does not refresh
    EXPECT_EQ(gems_label->text, "12");
    save.Gems(31);
    EXPECT_EQ(gems_label->text, "31");
    EXPECT_EQ(coins_label->text, "");
}

TEST_F(CashUpdateTest, CoinsDisplayShowsTheBalanceOfItsFirstFrameUntilAskedAgain) {
    // Writes the key directly, so the balance is in place before the display exists and no
    // notification is raised.
    engine::Prefs::set_int("coins", 250);
    CashUpdate* d = display(true, false);
    EXPECT_EQ(coins_label->text, "250");
    save.Coins(300);
    EXPECT_EQ(coins_label->text, "250");
    d->updateCash();
    EXPECT_EQ(coins_label->text, "300");
}

TEST_F(CashUpdateTest, FlagsDecideTheLabelAndTheSubscription) {
    struct Case {
        bool cash, gems;
        const char* coins_text;  // after the first frame, coins 5 and gems 9
        const char* gems_text;   // after Gems(11)
        std::size_t subscriptions;
    };
    const Case cases[] = {
        {true, false, "5", "", 0},
        {false, true, "", "11", 1},
        {true, true, "5", "", 0},  // coins win; nothing follows the gems
        {false, false, "", "", 0},
    };
    for (const Case& c : cases) {
        engine::Prefs::set_int("coins", 5);
        engine::Prefs::set_int("gems", 9);
        // Counted as a difference, so the check does not depend on what else is subscribed.
        const std::size_t before = SaveData::allGemsUpdate.size();
        CashUpdate* d = display(c.cash, c.gems);
        EXPECT_EQ(coins_label->text, c.coins_text) << c.cash << c.gems;
        EXPECT_EQ(SaveData::allGemsUpdate.size() - before, c.subscriptions) << c.cash << c.gems;
        save.Gems(11);
        EXPECT_EQ(gems_label->text, c.gems_text) << c.cash << c.gems;
        engine_.destroy(&d->object());
        // The count is compared only after a further tick, which gives the engine a frame to
        // finish the destruction.
        engine_.tick(kDt);
        EXPECT_EQ(SaveData::allGemsUpdate.size(), before) << c.cash << c.gems;
    }
}

TEST_F(CashUpdateTest, BalancesArePlainDecimalIntegers) {
    // Covers zero, a negative balance and the largest 32-bit int, with no separators or padding in
    // the text.
    const std::pair<int, const char*> cases[] = {
        {0, "0"}, {-40, "-40"}, {1234567, "1234567"}, {2147483647, "2147483647"}};
    CashUpdate* d = display(true, false);
    for (const auto& [value, text] : cases) {
        save.Coins(value);
        // The coin label does not follow writes, so each value has to be asked for.
        d->updateCash();
        EXPECT_EQ(coins_label->text, text);
    }
}

TEST_F(CashUpdateTest, ADestroyedDisplayIsNeverCalled) {
    CashUpdate* d = display(false, true);
    EXPECT_EQ(SaveData::allGemsUpdate.size(), 1u);
    engine_.destroy(&d->object());
    engine_.tick(kDt);
    EXPECT_TRUE(SaveData::allGemsUpdate.empty());
    save.Gems(4);  // would reach freed memory if the display were still subscribed
}

// The copy must hold a subscription of its own. If it had copied the original's token, destroying
// it would remove the original's entry and the label would miss the write of 21.
TEST_F(CashUpdateTest, ACopyOfADisplayDoesNotTakeOverTheOriginalsSubscription) {
    CashUpdate* original = display(false, true);
    engine::SceneObject* copy = engine_.instantiate(original->object());
    EXPECT_EQ(SaveData::allGemsUpdate.size(), 2u);
    engine_.destroy(copy);
    engine_.tick(kDt);
    save.Gems(21);
    EXPECT_EQ(gems_label->text, "21");
    EXPECT_EQ(SaveData::allGemsUpdate.size(), 1u);
}

// With the flag set but no label assigned, the first frame must log the field and the object's
// name instead of using the empty reference.
TEST_F(CashUpdateTest, AMissingLabelIsReportedByFieldName) {
    engine::SceneObject* o = engine_.create_object("Coins");
    auto c = std::make_unique<CashUpdate>();
    c->cash = true;
    o->add_component(std::move(c));
    engine_.tick(kDt);
    EXPECT_TRUE(engine::Console::instance().contains("CashUpdate.CashText is not set (\"Coins\")"));
}

}  // namespace
