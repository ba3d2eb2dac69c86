#pragma once
// The devices' state for one frame, as the window saw them before the frame's tick: keys, the
// pointer (a finger on a phone), a gamepad and the back key. The window fills it; headless runs
// leave it idle. Game code reads it only through the vehicle kit and the kits' back-key input.

#include "platform/engine/Math.h"

namespace engine {

enum class Key { Up, Down, Left, Right, W, A, S, D, Space, H, Enter, Escape, Back, Tab, Shift, Q, E, Count };

// Gamepad axes in -1..1 (triggers 0..1); buttons as on a common pad.
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };
enum class PadButton { South, East, West, North, Back, Start, LeftShoulder, RightShoulder, Count };

class Input {
public:
    // Held now.
    static bool key(Key k);
    // Went down / up since the previous frame.
    static bool key_down(Key k);
    static bool key_up(Key k);
    // The back key (Android back, Escape on desktop, a pad's Back button) was pressed this frame.
    static bool back_pressed();

    static float pad_axis(PadAxis a);
    static bool pad_button(PadButton b);
    static bool pad_connected();

    // The pointer in canvas reference units (1280x720 canvas, origin bottom left), and its button.
    static Vec2 pointer();
    static bool pointer_held();
    static bool pointer_down();
    static bool pointer_up();

    // Filled by the window, once per frame before the tick.
    static void begin_frame();  // clears the per-frame edges
    static void set_key(Key k, bool held);
    static void set_pad_axis(PadAxis a, float v);
    static void set_pad_button(PadButton b, bool held);
    static void set_pad_connected(bool connected);
    static void set_pointer(Vec2 position);
    static void set_pointer_held(bool held);
    static void press_back();
    // Everything idle (between tests).
    static void reset();
};

}  // namespace engine
