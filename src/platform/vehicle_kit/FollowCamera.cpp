/*
 * Keeps a camera behind and above an object and aimed at it. followed() picks the object,
 * on_late_update() eases heading and position towards their goals, and ground_hit() then corrects
 * the eased position against static geometry. The snap_ flag makes one update land on the goal
 * with no easing, then clears itself. CameraRig just toggles its own object.
 */
#include "platform/vehicle_kit/FollowCamera.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle_kit/DrivingController.h"

namespace vehicle_kit {

using engine::Vec3;

namespace {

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
    // A hit on the target or its children does not count, or the followed vehicle would push its
    // own camera.
    return !in_tree(hit.object, target) && !hit.collider->attached_body();
}

// Signed shortest turn from a to b, also when the angles have grown past a full circle: 3.0 to
// -3.0 gives -6.0, then +0.28.
float angle_delta(float a, float b) {
    float d = std::fmod(b - a, 2 * float(M_PI));
    if (d > float(M_PI)) d -= 2 * float(M_PI);
    if (d < -float(M_PI)) d += 2 * float(M_PI);
    return d;
}

}  // namespace

engine::SceneObject* FollowCamera::followed() const {
    if (engine::SceneObject* t = target.get()) return t;
    DrivingController* c = DrivingController::in_play();
    return c ? &c->object() : nullptr;
}

void FollowCamera::on_late_update() {
    engine::SceneObject* t = followed();
    if (!t) return;
    const double dt = engine::delta_time();
    // A pending snap goes through even while time stands still.
    if (dt <= 0 && !snap_) return;
    const Vec3 f = t->forward();
    const float want_heading = std::atan2(f.x, f.z);
    // The share of the gap to close. With damping 4 and a 0.1 s frame it is 1 - exp(-0.4) = 0.33;
    // two 0.05 s frames leave the same remainder.
    const float k = snap_ ? 1.0f : 1.0f - std::exp(-damping * float(dt));
    heading_ = snap_ ? want_heading : heading_ + angle_delta(heading_, want_heading) * k;
    const Vec3 back{-std::sin(heading_), 0, -std::cos(heading_)};
    const Vec3 look = t->position() + Vec3{0, look_height, 0};
    Vec3 pos = t->position() + back * distance + Vec3{0, height, 0};
    if (!snap_) pos = engine::lerp(object().position(), pos, k);
    snap_ = false;

    physics::RaycastHit hit;
    if (ground_hit(look, pos, *t, hit))
        pos = hit.point + (look - pos).normalized() * 0.3f + hit.normal * 0.2f;
    // Runs after the pull towards the target, so the clearance holds for the final position. The
    // ray starts 2 above the camera to find ground it has sunk slightly into.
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

void register_camera_types(engine::Registry& reg) {
    reg.component<FollowCamera>("FollowCamera")
        .field("target", &FollowCamera::target)
        .field("distance", &FollowCamera::distance)
        .field("height", &FollowCamera::height)
        .field("look_height", &FollowCamera::look_height)
        .field("damping", &FollowCamera::damping)
        .field("ground_clearance", &FollowCamera::ground_clearance)
        .method("snap", &FollowCamera::snap);
    reg.component<CameraRig>("CameraRig")
        .method("switch_on", &CameraRig::switch_on)
        .method("switch_off", &CameraRig::switch_off);
}

}  // namespace vehicle_kit
