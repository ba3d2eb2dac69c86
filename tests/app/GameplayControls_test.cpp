// The gameplay scene's on-screen pedals and steering buttons, as the window holds them under a
// finger (a Button's down and up events): each feeds the truck's input while held and lets go
// when released. The climb and descend buttons show only while a helicopter is flown.

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"
#include "platform/vehicle_kit/Craft.h"
#include "platform/vehicle_kit/OnScreenControls.h"
#include "support/CareerStart.h"

namespace {

TEST(GameplayControls, PedalsAndSteeringButtonsDriveWhileHeld) {
    testsupport::start_career_level_one();
    engine::Engine e(HH_ASSETS_DIR);
    e.load_scene("Gameplay");
    e.tick(1.0 / 60);
    ASSERT_EQ(e.scene_name(), "Gameplay");
    engine::SceneObject* controls_object = e.object_by_id("driving_controls");
    ASSERT_NE(controls_object, nullptr);
    controls_object->set_active(true);
    e.tick(1.0 / 60);
    auto* controls = controls_object->get_component<vehicle_kit::OnScreenControls>();
    ASSERT_NE(controls, nullptr);
    auto input = [&] {
        vehicle_kit::VehicleInput v;
        vehicle_kit::WalkInput w;
        controls->poll(v, w);
        return v;
    };

    struct Case {
        const char* id;
        float vehicle_kit::VehicleInput::*field;
        float held;
    };
    const Case cases[] = {
        {"gas", &vehicle_kit::VehicleInput::throttle, 1},
        {"brake", &vehicle_kit::VehicleInput::brake, 1},
        {"steer_left", &vehicle_kit::VehicleInput::steer, -1},
        {"steer_right", &vehicle_kit::VehicleInput::steer, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        engine::SceneObject* o = e.object_by_id(c.id);
        ASSERT_NE(o, nullptr);
        auto* button = o->get_component<engine::Button>();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(input().*c.field, 0);
        button->on_down.invoke();
        EXPECT_EQ(input().*c.field, c.held);
        button->on_up.invoke();
        EXPECT_EQ(input().*c.field, 0);
    }

    // The lift panel: hidden with the truck, shown while a helicopter is the craft in play, and
    // hidden again (letting go of a held button) once it is not.
    engine::SceneObject* lift = e.object_by_id("lift_controls");
    ASSERT_NE(lift, nullptr);
    EXPECT_FALSE(lift->active_self());
    engine::SceneObject* heli = e.create_object("Helicopter");
    heli->add_component<vehicle_kit::HelicopterController>();
    e.tick(1.0 / 60);
    EXPECT_TRUE(lift->active_self());
    for (const auto& [id, held] : {std::pair{"climb", 1.0f}, std::pair{"descend", -1.0f}}) {
        SCOPED_TRACE(id);
        auto* button = e.object_by_id(id)->get_component<engine::Button>();
        button->on_down.invoke();
        EXPECT_EQ(input().lift, held);
        button->on_up.invoke();
        EXPECT_EQ(input().lift, 0);
    }
    e.object_by_id("climb")->get_component<engine::Button>()->on_down.invoke();
    heli->set_active(false);
    e.tick(1.0 / 60);
    EXPECT_FALSE(lift->active_self());
    EXPECT_EQ(input().lift, 0);
}

}  // namespace
