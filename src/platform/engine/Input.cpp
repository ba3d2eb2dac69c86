/*
 * Holds one shared device state that the setters fill and the getters read. begin_frame has to run
 * before a frame's setters, since it clears the edges they record; held keys, axes and the pointer
 * position carry over.
 */
#include "platform/engine/Input.h"

#include <array>
#include <cstddef>

namespace engine {

namespace {

// Count is the last enumerator, so its value is the number of keys and the array size. It is not a
// valid key to ask for.
constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);

struct State {
    std::array<bool, kKeys> held{}, down{}, up{};
    std::array<float, static_cast<std::size_t>(PadAxis::Count)> axes{};
    std::array<bool, static_cast<std::size_t>(PadButton::Count)> buttons{};
    bool pad = false;
    Vec2 pointer;
    bool pointer_held = false, pointer_down = false, pointer_up = false;
    bool back = false;
};

State g;

std::size_t at(Key k) {
    return static_cast<std::size_t>(k);
}

}  // namespace

bool Input::key(Key k) {
    return g.held[at(k)];
}
bool Input::key_down(Key k) {
    return g.down[at(k)];
}
bool Input::key_up(Key k) {
    return g.up[at(k)];
}
bool Input::back_pressed() {
    return g.back;
}
float Input::pad_axis(PadAxis a) {
    return g.axes[static_cast<std::size_t>(a)];
}
bool Input::pad_button(PadButton b) {
    return g.buttons[static_cast<std::size_t>(b)];
}
bool Input::pad_connected() {
    return g.pad;
}
Vec2 Input::pointer() {
    return g.pointer;
}
bool Input::pointer_held() {
    return g.pointer_held;
}
bool Input::pointer_down() {
    return g.pointer_down;
}
bool Input::pointer_up() {
    return g.pointer_up;
}

void Input::begin_frame() {
    g.down.fill(false);
    g.up.fill(false);
    g.pointer_down = g.pointer_up = false;
    g.back = false;
}

void Input::set_key(Key k, bool held) {
    const std::size_t i = at(k);
    // Edges come from comparing with the previous state, so a repeated press sets no new down
    // edge. A press and release within one frame sets both edges and leaves held false.
    if (held && !g.held[i]) g.down[i] = true;
    if (!held && g.held[i]) g.up[i] = true;
    g.held[i] = held;
    if (held && (k == Key::Escape || k == Key::Back)) g.back = true;
}

void Input::set_pad_axis(PadAxis a, float v) {
    // Out-of-range input is clamped: 1.2 becomes 1 and -3 becomes -1.
    g.axes[static_cast<std::size_t>(a)] = v < -1 ? -1 : (v > 1 ? 1 : v);
}

void Input::set_pad_button(PadButton b, bool held) {
    const std::size_t i = static_cast<std::size_t>(b);
    if (held && !g.buttons[i] && b == PadButton::Back) g.back = true;
    g.buttons[i] = held;
}

void Input::set_pad_connected(bool connected) {
    g.pad = connected;
    // An unplugged pad sends no release, so its last stick and button values would otherwise stay
    // in force.
    if (!connected) {
        g.axes.fill(0);
        g.buttons.fill(false);
    }
}

void Input::set_pointer(Vec2 position) {
    g.pointer = position;
}

void Input::set_pointer_held(bool held) {
    if (held && !g.pointer_held) g.pointer_down = true;
    if (!held && g.pointer_held) g.pointer_up = true;
    g.pointer_held = held;
}

void Input::press_back() {
    g.back = true;
}

void Input::reset() {
    g = State{};
}

}  // namespace engine
