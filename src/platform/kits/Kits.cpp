/*
 * Drives four small scene behaviours registered by register_kits_types: walking waypoints,
 * spinning, counting trigger contacts and answering the back key. The first two work out a
 * distance or an angle from the frame's delta time in on_update, while the relay reacts to trigger
 * callbacks. Enabled BackKey components stand in one shared list in the order they were enabled.
 * BackKeyInput turns a device press into a call on the last of them, unless its `first_` hook
 * takes the press.
 */
#include "platform/kits/Kits.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Registry.h"

namespace kits {

namespace {

std::vector<BackKey*>& back_keys() {
    static std::vector<BackKey*> list;
    return list;
}

}  // namespace

void WaypointFollower::restart() {
    next_ = 0;
    moving = true;
}

void WaypointFollower::on_update() {
    if (!moving || points.empty()) return;
    // `points` is public and may have shrunk since the last frame, so an index past the end starts
    // over at the first point.
    if (next_ >= int(points.size())) next_ = 0;
    engine::SceneObject& o = object();
    float budget = speed * float(engine::delta_time());
    // A fast step may pass several points; each takes its share of the distance.
    while (budget > 0 && moving) {
        const Vec3 target = points[std::size_t(next_)];
        const Vec3 at = o.position();
        const float left = engine::distance(at, target);
        if (face_travel && left > 1e-4f) o.set_rotation(engine::Quat::look_rotation(target - at));
        if (left > budget) {
            o.set_position(engine::move_towards(at, target, budget));
            return;
        }
        o.set_position(target);
        // With speed 5 and a frame of 0.1 s the budget is 0.5 m; a point 0.2 m away leaves 0.3 m
        // for the next leg.
        budget -= left;
        if (++next_ < int(points.size())) continue;
        // Index and `moving` are settled before the event runs, so a handler that calls restart()
        // or stop() has the last word.
        next_ = 0;
        if (!loop) moving = false;
        on_arrived.invoke();
        // A single looping point is at distance 0 once reached and would never use up the budget,
        // so the loop ends after one arrival a frame.
        if (!loop || points.size() < 2) return;
    }
}

void ConstantSpin::on_update() {
    const float angle = speed * float(engine::delta_time());
    if (angle == 0 || axis.length() < 1e-6f) return;
    object().set_local_rotation(object().local_rotation() *
                                engine::Quat::angle_axis(angle, axis.normalized()));
}

void TriggerRelay::on_trigger_enter(engine::SceneObject& other) {
    if (!only_tag.empty() && !other.compare_tag(only_tag)) return;
    ++entered;
    last_entered = other.name();
    on_enter.invoke();
}

void TriggerRelay::on_trigger_exit(engine::SceneObject& other) {
    if (!only_tag.empty() && !other.compare_tag(only_tag)) return;
    ++exited;
    on_exit.invoke();
}

void BackKey::on_enable() {
    // Taking itself out first keeps the list free of duplicates and puts a component enabled again
    // on top.
    std::erase(back_keys(), this);
    back_keys().push_back(this);
}

void BackKey::on_disable() {
    std::erase(back_keys(), this);
}

bool BackKey::press() {
    if (back_keys().empty()) return false;
    back_keys().back()->back();
    return true;
}

bool BackKey::held() {
    using engine::Input;
    return Input::back_pressed() || Input::key(engine::Key::Escape) || Input::key(engine::Key::Back) ||
           Input::pad_button(engine::PadButton::Back);
}

void BackKeyInput::begin_frame(double) {
    if (!engine::Input::back_pressed()) return;
    if (first_ && first_()) return;
    BackKey::press();
}

BackKeyInput& BackKeyInput::instance() {
    static BackKeyInput input;
    return input;
}

void register_kits_types(engine::Registry& reg) {
    reg.component<WaypointFollower>("WaypointFollower")
        .field("points", &WaypointFollower::points)
        .field("speed", &WaypointFollower::speed)
        .field("loop", &WaypointFollower::loop)
        .field("face_travel", &WaypointFollower::face_travel)
        .field("moving", &WaypointFollower::moving)
        .field("on_arrived", &WaypointFollower::on_arrived)
        .method("stop", &WaypointFollower::stop)
        .method("resume", &WaypointFollower::resume)
        .method("restart", &WaypointFollower::restart);
    reg.component<ConstantSpin>("ConstantSpin")
        .field("axis", &ConstantSpin::axis)
        .field("speed", &ConstantSpin::speed)
        .method("switch_off", &ConstantSpin::switch_off)
        .method("switch_on", &ConstantSpin::switch_on);
    reg.component<TriggerRelay>("TriggerRelay")
        .field("only_tag", &TriggerRelay::only_tag)
        .field("on_enter", &TriggerRelay::on_enter)
        .field("on_exit", &TriggerRelay::on_exit)
        .field("entered", &TriggerRelay::entered)
        .field("exited", &TriggerRelay::exited)
        .field("last_entered", &TriggerRelay::last_entered);
    reg.component<BackKey>("BackKey").field("on_back", &BackKey::on_back).method("back", &BackKey::back);
}

}  // namespace kits
