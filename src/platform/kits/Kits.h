#pragma once
// Small ready-made behaviours: a waypoint follower, a constant spin, a trigger relay for scene
// wiring, and the touch-input kit's back key.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"

namespace engine {
class Registry;
}

namespace kits {

using engine::Vec3;

// Moves its object along `points` (world positions) at `speed`, turning to face the way it goes.
// At the last point it stops, or starts over with `loop`.
class WaypointFollower : public engine::Component {
public:
    std::vector<Vec3> points;
    float speed = 5;  // m/s
    bool loop = false;
    bool face_travel = true;
    bool moving = true;
    engine::Event on_arrived;  // at the last point (each lap when looping)

    void stop() { moving = false; }
    void resume() { moving = true; }
    int next_index() const { return next_; }
    // Starts over from the first point.
    void restart();
    void on_update() override;

private:
    int next_ = 0;
};

// Turns its object about `axis` (local) at `speed` degrees a second while enabled.
class ConstantSpin : public engine::Component {
public:
    Vec3 axis{0, 1, 0};
    float speed = 90;
    void switch_off() { set_enabled(false); }
    void switch_on() { set_enabled(true); }
    void on_update() override;
};

// Relays its object's trigger contacts into scene calls, optionally only for one tag, and keeps
// count of what entered (for scene wiring and checks).
class TriggerRelay : public engine::Component {
public:
    std::string only_tag;  // "" takes every object
    engine::Event on_enter;
    engine::Event on_exit;
    int entered = 0;
    int exited = 0;
    std::string last_entered;  // name of the last object that entered

    void on_trigger_enter(engine::SceneObject& other) override;
    void on_trigger_exit(engine::SceneObject& other) override;
};

// The back key: Escape on a keyboard, the back button of a gamepad, the phone's back button.
// Each press runs `on_back` of the topmost active BackKey (the one enabled last), so a dialogue
// that carries one takes the key while it is open. A BackKey with nothing in `on_back` keeps the
// key from the screen below (a loading screen, a result panel).
class BackKey : public engine::Component {
public:
    engine::Event on_back;
    void on_enable() override;
    void on_disable() override;
    // Presses the back key for the whole run: false when no BackKey is live.
    static bool press();
    // The device's back key is down in this frame: held, or pressed and let go within the frame
    // (a quick tap).
    static bool held();
    void back() { on_back.invoke(); }
};

// Hands the devices' back key (engine::Input::back_pressed) to BackKey::press at the start of
// each frame. The window adds it to its engine, and so do scripts, whose `back` line holds
// Escape for one frame as a keyboard would.
class BackKeyInput final : public engine::EngineSystem {
public:
    // Asked before the screens: something above all of them (a full-screen advertisement, which
    // the back key closes as a phone's does) returns true when it took the key.
    using First = std::function<bool()>;
    void set_first(First first) { first_ = std::move(first); }
    void begin_frame(double unscaled_dt) override;
    static BackKeyInput& instance();

private:
    First first_;
};

void register_kits_types(engine::Registry& reg);

}  // namespace kits
