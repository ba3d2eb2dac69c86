/*
 * Sets keys and pad axes on the static Input state and checks what one poll makes of them, for
 * driving and for walking. A second test follows a back press across a frame. The state outlives a
 * test, so each test resets it before use and again at the end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Input.h"
#include "platform/render/DeviceInput.h"

namespace {

using engine::Input;
using engine::Key;

TEST(DeviceInput, KeysAndThePadDriveTheVehicleAndTheWalker) {
    struct Case {
        const char* what;
        std::vector<Key> keys;
        float pad_x, right_trigger;
        vehicle_kit::VehicleInput vehicle;
        vehicle_kit::WalkInput walk;
    };
    // One key can feed both outputs with different signs: Down puts 1 in the second vehicle field
    // but -1 in the walker's first. The half trigger reaches the vehicle only, while the stick
    // turns both.
    const Case cases[] = {
        {"nothing held", {}, 0, 0, {}, {}},
        {"W and D", {Key::W, Key::D}, 0, 0, {1, 0, 1, false, false}, {1, 1}},
        {"arrows back and left", {Key::Down, Key::Left}, 0, 0, {0, 1, -1, false, false}, {-1, -1}},
        {"left and right cancel", {Key::A, Key::D}, 0, 0, {0, 0, 0, false, false}, {0, 0}},
        {"space and H", {Key::Space, Key::H}, 0, 0, {0, 0, 0, true, true}, {}},
        {"E climbs", {Key::E}, 0, 0, {0, 0, 0, false, false, 1}, {}},
        {"Q descends", {Key::Q}, 0, 0, {0, 0, 0, false, false, -1}, {}},
        {"Q and E cancel", {Key::Q, Key::E}, 0, 0, {}, {}},
        {"half a trigger, stick left", {}, -0.5f, 0.5f, {0.5f, 0, -0.5f, false, false}, {0, -0.5f}},
    };
    render::DeviceInput devices;
    for (const Case& c : cases) {
        Input::reset();
        for (Key k : c.keys) Input::set_key(k, true);
        Input::set_pad_connected(true);
        Input::set_pad_axis(engine::PadAxis::LeftX, c.pad_x);
        Input::set_pad_axis(engine::PadAxis::RightTrigger, c.right_trigger);
        vehicle_kit::VehicleInput v;
        vehicle_kit::WalkInput w;
        devices.poll(v, w);
        EXPECT_EQ(v, c.vehicle) << c.what;
        EXPECT_EQ(w, c.walk) << c.what;
    }
    Input::reset();
}

TEST(DeviceInput, EscapeAndThePadsBackButtonAreTheBackKeyForOneFrame) {
    Input::reset();
    Input::set_key(Key::Escape, true);
    EXPECT_TRUE(Input::back_pressed());
    EXPECT_TRUE(Input::key_down(Key::Escape));
    // The press ends with the frame although Escape stays held, so the pad's button below has to
    // count as a press of its own.
    Input::begin_frame();
    EXPECT_FALSE(Input::back_pressed());
    EXPECT_TRUE(Input::key(Key::Escape));
    Input::set_pad_button(engine::PadButton::Back, true);
    EXPECT_TRUE(Input::back_pressed());
    Input::reset();
}

}  // namespace
