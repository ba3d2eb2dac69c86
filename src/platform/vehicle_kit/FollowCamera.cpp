/*
 * Each late update picks an object to follow, measures it when it changes, smooths heading, height
 * and look-ahead, then brings the camera in front of obstacles and above the ground. followed()
 * makes the choice, fit() turns the result of vehicle_bounds() into resting distances, and
 * on_late_update() calls both before it uses the fields they leave. A pending snap replaces one
 * frame of smoothing with the resting values, so nothing carries over from the previous object or
 * place.
 */
#include "platform/vehicle_kit/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle_kit/Craft.h"
#include "platform/vehicle_kit/DrivingController.h"

namespace vehicle_kit {

using engine::Vec3;

namespace {

// The walk starts at `o` itself, so the root counts as part of its own tree; a null `o` gives
// false.
bool in_tree(const engine::SceneObject* o, const engine::SceneObject& root) {
    for (; o; o = o->parent())
        if (o == &root) return true;
    return false;
}

// Static geometry only: other vehicles may pass between the camera and its target.
bool ground_hit(const Vec3& from, const Vec3& to, const engine::SceneObject& target,
                physics::RaycastHit& hit) {
    const Vec3 d = to - from;
    const float len = d.length();
    if (len < 1e-4f || !physics::raycast(from, d, len, hit)) return false;
    return !in_tree(hit.object, target) && !hit.collider->attached_body();
}

// Signed short way round from `a` to `b` in radians, within ±pi. From 3.0 to -3.0 the raw
// difference is -6.0, which becomes about +0.28, so crossing ±pi never swings the camera the long
// way.
float angle_delta(float a, float b) {
    float d = std::fmod(b - a, 2 * float(M_PI));
    if (d > float(M_PI)) d -= 2 * float(M_PI);
    if (d < -float(M_PI)) d += 2 * float(M_PI);
    return d;
}

}  // namespace

// An explicit target wins over the vehicle in play, and the walker comes last. Null makes
// on_late_update() leave the camera where it is.
engine::SceneObject* FollowCamera::followed() const {
    if (engine::SceneObject* t = target.get()) return t;
    if (DrivingController* c = DrivingController::in_play()) return &c->object();
    if (!follow_on_foot) return nullptr;
    CharacterController* walker = CraftController::in_play<CharacterController>();
    return walker ? &walker->object() : nullptr;
}

bool vehicle_bounds(const engine::SceneObject& vehicle, Vec3& lo_out, Vec3& hi_out) {
    const physics::PhysicsBody* body = vehicle.get_component<physics::PhysicsBody>();
    // Undoes rotation and position only, so any scale that transform_point applies stays in the
    // measured extent.
    const engine::Quat inverse = vehicle.rotation().inverse();
    const Vec3 origin = vehicle.position();
    // Starts inside out, so the first corner replaces both limits.
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    bool any = false;
    for (const physics::BoxCollider* box : vehicle.get_components_in_children<physics::BoxCollider>()) {
        // Boxes attached to another body would stretch the extent; a vehicle without a body counts
        // every solid box.
        if (box->is_trigger || (body && box->attached_body() != body)) continue;
        // Bits 0, 1 and 2 of `i` pick the side in x, y and z: i = 5 is +x, -y, +z. All eight
        // corners are needed because a child box may be rotated against the vehicle.
        for (int i = 0; i < 8; ++i) {
            const Vec3 corner =
                box->center + Vec3{(i & 1 ? 0.5f : -0.5f) * box->size.x, (i & 2 ? 0.5f : -0.5f) * box->size.y,
                                   (i & 4 ? 0.5f : -0.5f) * box->size.z};
            const Vec3 p = inverse * (box->object().transform_point(corner) - origin);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        }
        any = true;
    }
    if (any) lo_out = lo, hi_out = hi;
    return any;
}

void FollowCamera::fit(engine::SceneObject& vehicle) {
    fitted_ = engine::Ref<engine::SceneObject>(&vehicle);
    Vec3 lo, hi;
    const bool any = vehicle_bounds(vehicle, lo, hi);
    length_ = any ? hi.z - lo.z : 4.5f;
    const float roof = any ? hi.y : 2.0f;
    // Set before the early return, so without fitting the configured values apply unchanged.
    // length_ is measured either way because it also caps the look-ahead. Later edits to these
    // settings take effect at the next fit.
    rest_distance_ = distance, rest_height_ = height, rest_look_ = look_height;
    if (!fit_to_vehicle) return;
    // Far enough back that the whole vehicle and the road beside it show, high enough to see
    // over the roof, looking at a point near the roof so the road ahead sits above the vehicle.
    rest_distance_ = std::max(distance, 1.6f * length_ + 2);
    // With the fallback size of 4.5 long and 2 high, the default settings give 9.2 behind, 3.8 up
    // and a look height of 1.6.
    rest_height_ = std::max(height, roof + 0.4f * length_);
    rest_look_ = std::max(look_height, 0.8f * roof);
}

void FollowCamera::on_late_update() {
    engine::SceneObject* t = followed();
    if (!t) return;
    const double dt = engine::delta_time();
    // The smoothing branch divides by the time step, so a zero step may pass only with a snap
    // pending, which takes the other branch.
    if (dt <= 0 && !snap_) return;
    if (fitted_.get() != t) {
        fit(*t);
        snap_ = true;
    }
    const float step = static_cast<float>(dt);
    const Vec3 at = t->position();
    const Vec3 f = t->forward();
    // Zero along +z and growing towards +x, the convention `back` inverts below.
    const float want_heading = std::atan2(f.x, f.z);
    if (snap_) {
        // Seeding the last heading and position here keeps the next frame from reading the jump as
        // a huge turn rate or speed.
        heading_ = last_target_ = want_heading;
        turn_rate_ = 0, reach_ = 1, lift_ = rest_height_, ahead_ = 0;
        last_position_ = at;
    } else {
        // The turn rate, smoothed a little: leading by it keeps a steady turn from lagging.
        const float rate = angle_delta(last_target_, want_heading) / step;
        // 1 - exp(-rate * step) gives the same easing over a second at any frame rate; the other
        // smoothed values use it too.
        turn_rate_ += (rate - turn_rate_) * (1 - std::exp(-12 * step));
        last_target_ = want_heading;
        const float k = 1 - std::exp(-damping * step);
        // A follower easing at `damping` trails a steady turn by rate / damping, so that much is
        // added: 1.2 rad/s at damping 6 leads by 0.2 rad. The floor of 0.1 prevents division by
        // zero.
        const float lead = std::clamp(turn_rate_ / std::max(damping, 0.1f), -0.6f, 0.6f);
        heading_ += angle_delta(heading_, want_heading + lead) * k;
        lift_ += (rest_height_ - lift_) * (1 - std::exp(-6 * step));
        // Look ahead along the vehicle's way forward (not backwards when reversing).
        const Vec3 moved = (at - last_position_) / step;
        const float forward_speed = std::max(0.f, engine::dot(moved, f));
        // With the defaults, 10 m/s asks for 5 m ahead; a vehicle 4.5 m long is capped at 6.75 m.
        const float want_ahead = std::min(forward_speed * look_ahead, length_ * 1.5f);
        ahead_ += (want_ahead - ahead_) * (1 - std::exp(-3 * step));
    }
    last_position_ = at;
    // Built from the heading alone, so the vehicle's pitch and roll do not swing the camera.
    const Vec3 back{-std::sin(heading_), 0, -std::cos(heading_)};
    const Vec3 flat_ahead = -back;
    const Vec3 look = at + Vec3{0, rest_look_, 0} + flat_ahead * ahead_;
    const Vec3 rest = at + back * rest_distance_ + Vec3{0, lift_, 0};

    // The sphere swept from the vehicle's roof to the resting place stops at the first static
    // collider; the camera comes in at once and eases back out once the way is clear.
    const Vec3 from = at + Vec3{0, rest_look_, 0};
    const Vec3 way = rest - from;
    const float full = way.length();
    float clear = 1;
    physics::RaycastHit hit;
    if (full > 1e-3f && physics::sphere_cast(from, radius, way, full, hit, true)) clear = hit.distance / full;
    // reach_ is a share of the way, not metres: easing out from 0.4 to 1 takes 0.4 s at 1.5 per
    // second.
    reach_ = (snap_ || clear < reach_) ? clear : std::min(clear, reach_ + step * 1.5f);
    snap_ = false;
    Vec3 pos = from + way * reach_;
    // Runs after the sweep, on the final position. Starting 2 m higher lets the ray find ground
    // the camera has already sunk slightly below; the height is only ever raised.
    if (ground_hit(pos + Vec3{0, 2, 0}, pos - Vec3{0, 50, 0}, *t, hit) &&
        pos.y < hit.point.y + ground_clearance)
        pos.y = hit.point.y + ground_clearance;
    object().set_position(pos);
    object().look_at(look);
}

void CameraRig::switch_on() {
    object().set_active(true);
}

void CameraRig::switch_off() {
    object().set_active(false);
}

// Exposes the settings and snap() by name; the smoothed state and the fitted distances stay out.
void register_camera_types(engine::Registry& reg) {
    reg.component<FollowCamera>("FollowCamera")
        .field("target", &FollowCamera::target)
        .field("follow_on_foot", &FollowCamera::follow_on_foot)
        .field("distance", &FollowCamera::distance)
        .field("height", &FollowCamera::height)
        .field("look_height", &FollowCamera::look_height)
        .field("damping", &FollowCamera::damping)
        .field("look_ahead", &FollowCamera::look_ahead)
        .field("radius", &FollowCamera::radius)
        .field("ground_clearance", &FollowCamera::ground_clearance)
        .field("fit_to_vehicle", &FollowCamera::fit_to_vehicle)
        .method("snap", &FollowCamera::snap);
    reg.component<CameraRig>("CameraRig")
        .method("switch_on", &CameraRig::switch_on)
        .method("switch_off", &CameraRig::switch_off);
}

}  // namespace vehicle_kit
