/*
 * Adds script commands that set the shared driver input, and checks that read objects of the
 * current engine. The commands write to vehicle_kit::driver_input(); the checks look an object up
 * by path or id and fill a ScriptCheck. An empty return means the line was understood, even when
 * the check itself fails; any other text says what is wrong with the line. A check given only a
 * path is the print form, which reports what it finds and compares nothing.
 */
#include "app/VehicleCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle_kit/DrivingController.h"
#include "platform/vehicle_kit/VehicleInput.h"

namespace app {

namespace {

using Args = std::vector<std::string>;

// An empty word needs its own test: strtod consumes nothing and leaves end at the terminating
// zero, which looks like a fully read number.
bool number(const std::string& word, float& out) {
    char* end = nullptr;
    const double v = std::strtod(word.c_str(), &end);
    if (word.empty() || *end || !std::isfinite(v)) return false;
    out = float(v);
    return true;
}

// A word as a number in [lo, 1]; "" or what is wrong with it.
std::string in_range(const std::string& name, const std::string& word, float lo, float& out) {
    // The number is stored before its range is tested, so after an error `out` may hold the
    // rejected value. Callers must drop the whole input then, as drive and walk do. The message
    // knows only the lower bounds 0 and -1.
    if (!number(word, out) || out < lo || out > 1)
        return name + " must be a number from " + (lo < 0 ? "-1" : "0") + " to 1, got \"" + word + "\"";
    return "";
}

// Null also stands for "no engine is running"; the checks report either case as "no object".
engine::SceneObject* find(const std::string& path) {
    engine::Engine* e = engine::Engine::current();
    if (!e) return nullptr;
    if (!path.empty() && path[0] == '@') return e->object_by_id(path.substr(1));
    return e->find_path(path);
}

// Three significant digits, for messages only: 12.3456 shows as 12.3 and 1234.5 as 1.23e+03.
// Comparisons use the full value.
std::string fmt(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.3g", v);
    return b;
}

// Works on a copy of the current input, so a horn held by an earlier command stays held. The first
// bad word ends the parsing, and the copy is stored only when every word was good: a rejected line
// changes nothing.
std::string drive(const Args& a) {
    if (a.size() < 2 || a.size() > 4) return "usage: drive THROTTLE STEER [BRAKE [LIFT]]";
    vehicle_kit::VehicleInput in = vehicle_kit::driver_input().vehicle();
    std::string err = in_range("THROTTLE", a[0], 0, in.throttle);
    if (err.empty()) err = in_range("STEER", a[1], -1, in.steer);
    // Brake and lift do not carry over: `drive 1 0` after `drive 0 0 1` releases the brake.
    in.brake = 0;
    if (err.empty() && a.size() >= 3) err = in_range("BRAKE", a[2], 0, in.brake);
    in.lift = 0;  // a helicopter's collective
    if (err.empty() && a.size() == 4) err = in_range("LIFT", a[3], -1, in.lift);
    if (err.empty()) vehicle_kit::driver_input().set_vehicle(in);
    return err;
}

std::string walk(const Args& a) {
    if (a.size() != 2) return "usage: walk FORWARD TURN";
    vehicle_kit::WalkInput in;
    std::string err = in_range("FORWARD", a[0], -1, in.forward);
    if (err.empty()) err = in_range("TURN", a[1], -1, in.turn);
    if (err.empty()) vehicle_kit::driver_input().set_walk(in);
    return err;
}

// Measures the straight-line distance, not each axis: with the target 0 0 40 and 0.5 allowed, an
// object at 0 0.3 40.3 is about 0.42 away and passes, while one at 0 0.4 40.4 is about 0.57 away
// and fails.
std::string position(const Args& a, ScriptCheck& out) {
    float x = 0, y = 0, z = 0, within = 0.5f;
    const bool show_only = a.size() == 1;  // print position PATH
    if (!show_only &&
        ((a.size() != 5 && a.size() != 6) || a[1] != "~=" || !number(a[2], x) || !number(a[3], y) ||
         !number(a[4], z) || (a.size() == 6 && (!number(a[5], within) || within < 0))))
        return "usage: expect position PATH ~= X Y Z [WITHIN]";
    if (show_only) within = INFINITY;
    out.label = "position " + a[0];
    out.expected =
        show_only ? "" : "~= " + fmt(x) + " " + fmt(y) + " " + fmt(z) + " (within " + fmt(within) + ")";
    const engine::SceneObject* o = find(a[0]);
    // `ok` stays false, so a missing object is a failed check rather than a line that cannot be
    // parsed.
    if (!o) {
        out.got = "no object";
        return "";
    }
    const engine::Vec3 p = o->position();
    out.got = fmt(p.x) + " " + fmt(p.y) + " " + fmt(p.z);
    out.ok = engine::distance(p, {x, y, z}) <= within;
    return "";
}

// Exact on floats, without the rounding that script::compare applies. An unknown operator would
// act as ~=, so speed checks the operator against its list first.
bool compare(float got, const std::string& op, float want) {
    if (op == "==") return got == want;
    if (op == "!=") return got != want;
    if (op == "<") return got < want;
    if (op == "<=") return got <= want;
    if (op == ">") return got > want;
    if (op == ">=") return got >= want;
    return std::abs(got - want) <= 1e-4f;  // ~=
}

std::string speed(const Args& a, ScriptCheck& out) {
    static const std::vector<std::string> ops{"==", "!=", "<", "<=", ">", ">=", "~="};
    float want = 0;
    const bool show_only = a.size() == 1;  // print speed PATH
    if (!show_only &&
        (a.size() != 3 || std::find(ops.begin(), ops.end(), a[1]) == ops.end() || !number(a[2], want)))
        return "usage: expect speed PATH OP KMH (OP: == != < <= > >= ~=)";
    out.label = "speed " + a[0];
    out.expected = show_only ? "" : a[1] + " " + fmt(want) + " km/h";
    const engine::SceneObject* o = find(a[0]);
    float kmh = 0;
    if (!o) {
        out.got = "no object";
        return "";
    }
    // The controller's own figure wins when an object has both components.
    if (auto* c = o->get_component<vehicle_kit::DrivingController>()) {
        kmh = c->speed();
    } else if (auto* b = o->get_component<physics::PhysicsBody>()) {
        // From metres per second to km/h: 10 m/s gives 36.
        kmh = b->velocity().length() * 3.6f;
    } else {
        out.got = "no DrivingController or PhysicsBody";
        return "";
    }
    out.got = fmt(kmh) + " km/h";
    // show_only must be tested first, because the print form has no a[1].
    out.ok = show_only || compare(kmh, a[1], want);
    return "";
}

// `horn 1` holds the horn key down, `horn 0` lets it go.
std::string horn(const Args& a) {
    if (a.size() != 1 || (a[0] != "0" && a[0] != "1")) return "usage: horn 0|1";
    // Reads the input back before changing it, so the throttle, steering and brake set by `drive`
    // stay as they are.
    vehicle_kit::VehicleInput in = vehicle_kit::driver_input().vehicle();
    in.horn = a[0] == "1";
    vehicle_kit::driver_input().set_vehicle(in);
    return "";
}

// What a listener hears of the AudioSource on PATH: `expect sound PATH playing|held|stopped`
// (held: paused with the game, keeping its place).
std::string sound(const Args& a, ScriptCheck& out) {
    const bool show_only = a.size() == 1;
    if (a.size() != 2 && !show_only) return "usage: sound PATH playing|held|stopped";
    if (!show_only && a[1] != "playing" && a[1] != "held" && a[1] != "stopped")
        return "sound: the state is playing, held or stopped, got \"" + a[1] + "\"";
    out.label = "sound " + a[0];
    out.expected = show_only ? "" : a[1];
    engine::SceneObject* o = find(a[0]);
    const auto* s = o ? o->get_component<engine::AudioSource>() : nullptr;
    if (!s) {
        out.got = o ? "no AudioSource" : "no object";
        return "";
    }
    // A source that is playing on an inactive object or is itself disabled counts as stopped,
    // whatever held() says.
    const bool on = s->is_playing() && s->is_active_and_enabled();
    out.got = !on ? "stopped" : (s->held() ? "held" : "playing");
    out.ok = show_only || out.got == a[1];
    return "";
}

}  // namespace

// The functions find the engine and the driver input when they are called, not here, so nothing
// registered is tied to one engine.
void add_vehicle_script_commands() {
    add_script_command("horn", horn);
    add_script_check("sound", sound);
    add_script_command("drive", drive);
    add_script_command("walk", walk);
    add_script_check("position", position);
    add_script_check("speed", speed);
}

}  // namespace app
