#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/kits/Kits.h"
#include "support/Advance.h"

using namespace engine;
using namespace kits;

namespace {

constexpr double kDt = 1.0 / 60.0;

class KitsTest : public ::testing::Test {
protected:
    void run(double seconds) { testsupport::advance(engine_, seconds); }
    Engine engine_;
};

TEST_F(KitsTest, WaypointFollowerWalksThePointsAtItsSpeedAndStops) {
    SceneObject* o = engine_.create_object("Cart");
    auto* f = o->add_component<WaypointFollower>();
    f->points = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}};
    f->speed = 5;
    int arrived = 0;
    f->on_arrived.add_listener([&] { ++arrived; });
    run(1);
    EXPECT_NEAR(o->position().z, 5, 0.1f);
    EXPECT_NEAR(o->forward().z, 1, 1e-3f);  // faces the way it goes
    run(2);
    // 3 s at 5 m/s is 15 m: 10 along z to the corner, then 5 along x.
    EXPECT_NEAR(o->position().x, 5, 0.1f);  // around the corner without losing distance
    EXPECT_NEAR(o->position().z, 10, 1e-3f);
    f->stop();
    run(1);
    EXPECT_NEAR(o->position().x, 5, 0.1f);
    f->resume();
    // Only 5 m remain but 3 s would cover 15, so the walker must stop exactly on the last point
    // and report its arrival once.
    run(3);
    EXPECT_EQ(o->position(), (Vec3{10, 0, 10}));
    EXPECT_EQ(arrived, 1);
    EXPECT_FALSE(f->moving);

    f->loop = true;
    f->restart();
    run(8);  // 20 m a lap at 5 m/s, plus the way back to the first point
    EXPECT_GE(arrived, 2);
    EXPECT_TRUE(f->moving);
    // Paused, it holds.
    const Vec3 held = o->position();
    engine_.set_time_scale(0);
    run(1);
    EXPECT_EQ(o->position(), held);
}

TEST_F(KitsTest, ConstantSpinTurnsAboutItsAxisUntilSwitchedOff) {
    SceneObject* o = engine_.create_object("Fan");
    auto* s = o->add_component<ConstantSpin>();
    s->axis = {0, 1, 0};
    s->speed = 90;
    // 90 degrees a second for half a second is 45.
    run(0.5);
    EXPECT_NEAR(o->euler_angles().y, 45, 0.5f);
    s->switch_off();
    run(1);
    EXPECT_NEAR(o->euler_angles().y, 45, 0.5f);
    s->axis = {};  // no axis: no turn, no fault
    s->switch_on();
    run(0.5);
    EXPECT_NEAR(o->euler_angles().y, 45, 0.5f);
}

// The window's input reaches the top BackKey once per press, at the start of the frame, also for a
// tap that went down and up between two frames (which then still counts as held in that frame).
TEST_F(KitsTest, TheDevicesBackKeyReachesTheTopBackKeyOncePerPress) {
    engine_.add_system(&BackKeyInput::instance());
    int backs = 0;
    engine_.create_object("Menu")->add_component<BackKey>()->on_back.add_listener([&] { ++backs; });
    Input::reset();
    Input::set_key(Key::Escape, true);
    Input::set_key(Key::Escape, false);
    engine_.tick(kDt);
    EXPECT_EQ(backs, 1);
    EXPECT_TRUE(BackKey::held());
    Input::begin_frame();
    engine_.tick(kDt);
    EXPECT_EQ(backs, 1);
    EXPECT_FALSE(BackKey::held());
    // Held over several frames it is one press.
    Input::set_key(Key::Escape, true);
    for (int i = 0; i < 3; ++i) {
        engine_.tick(kDt);
        Input::begin_frame();
    }
    EXPECT_EQ(backs, 2);
    EXPECT_TRUE(BackKey::held());
    Input::reset();
    engine_.remove_system(&BackKeyInput::instance());
}

TEST_F(KitsTest, BackKeyGoesToTheLastEnabledAndTriggerRelayFiltersByTag) {
    EXPECT_FALSE(BackKey::press());
    SceneObject* menu = engine_.create_object("Menu");
    SceneObject* popup = engine_.create_object("Popup");
    int menu_backs = 0, popup_backs = 0;
    menu->add_component<BackKey>()->on_back.add_listener([&] { ++menu_backs; });
    popup->add_component<BackKey>()->on_back.add_listener([&] { ++popup_backs; });
    EXPECT_TRUE(BackKey::press());
    // The popup was enabled last and took the first press; with it inactive, the next press falls
    // back to the menu.
    popup->set_active(false);
    EXPECT_TRUE(BackKey::press());
    EXPECT_EQ(popup_backs, 1);
    EXPECT_EQ(menu_backs, 1);
    menu->set_active(false);
    EXPECT_FALSE(BackKey::press());

    SceneObject* zone = engine_.create_object("Zone");
    auto* relay = zone->add_component<TriggerRelay>();
    relay->only_tag = "Player";
    SceneObject* truck = engine_.create_object("Truck");
    truck->set_tag("Player");
    SceneObject* cow = engine_.create_object("Cow");
    // The cow has no matching tag, so it changes neither the counters nor the last name.
    relay->on_trigger_enter(*cow);
    relay->on_trigger_enter(*truck);
    relay->on_trigger_exit(*truck);
    EXPECT_EQ(relay->entered, 1);
    EXPECT_EQ(relay->exited, 1);
    EXPECT_EQ(relay->last_entered, "Truck");
}

}  // namespace
