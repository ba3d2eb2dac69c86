#include "gameplay/Unstuck.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gameplay/KitLink.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/navigation/Navigation.h"
#include "platform/vehicle_kit/VehicleInput.h"
#include "scene/MapLine.h"

namespace {

using engine::Vec3;

constexpr float kRoadReach = 40;   // metres: how far off the road a vehicle can be put back
constexpr float kUpright = 0.5f;   // the vehicle's up axis below this height: on its side
constexpr float kPressed = 0.05f;  // throttle or brake beyond this: the player is driving
constexpr float kSpotStep = 1.5f;  // metres between the spots along the route that are tried

Vec3 flat(const Vec3& v) {
    return {v.x, 0, v.z};
}

engine::SceneObject* vehicle_in_play() {
    vehicle_kit::DrivingController* c = vehicle_kit::DrivingController::in_play();
    return c ? &c->object() : nullptr;
}

// The segment of `route` nearest `p` across the ground, the point on it and how far along it
// that point lies; -1 for a route of no length.
int nearest_segment(const std::vector<Vec3>& route, const Vec3& p, Vec3& at, float& along_segment) {
    float best = INFINITY;
    int found = -1;
    for (std::size_t i = 0; i + 1 < route.size(); ++i) {
        const Vec3 a = route[i], b = route[i + 1];
        const Vec3 ab = flat(b - a);
        const float len2 = engine::dot(ab, ab);
        if (len2 < 1e-6f) continue;
        const float t = std::clamp(engine::dot(flat(p - a), ab) / len2, 0.f, 1.f);
        const Vec3 q = a + (b - a) * t;
        const float d = flat(p - q).length();
        if (d < best) {
            best = d;
            found = static_cast<int>(i);
            at = q;
            along_segment = t * std::sqrt(len2);
        }
    }
    return found;
}

}  // namespace

bool Unstuck::nearest_on_route(const std::vector<Vec3>& route, const Vec3& p, Vec3& at, Vec3& along) {
    float t = 0;
    const int i = nearest_segment(route, p, at, t);
    if (i < 0) return false;
    along = flat(route[i + 1] - route[i]).normalized();
    return true;
}

std::vector<Unstuck::Spot> Unstuck::spots_along(const std::vector<Vec3>& route, const Vec3& p, float step,
                                                float reach) {
    std::vector<Spot> out;
    Vec3 start;
    float from = 0;  // metres along the current segment
    const int first = nearest_segment(route, p, start, from);
    if (first < 0 || step <= 0) return out;
    float walked = 0;
    for (std::size_t i = static_cast<std::size_t>(first); i + 1 < route.size() && walked <= reach; ++i) {
        const Vec3 a = route[i], b = route[i + 1];
        const float len = flat(b - a).length();
        if (len < 1e-3f) continue;
        const Vec3 along = flat(b - a) * (1 / len);
        for (float t = from; t <= len && walked <= reach; t += step, walked += step)
            out.push_back({a + (b - a) * (t / len), along});
        from = std::fmod(from - len, step);  // carry the step over the corner
        if (from < 0) from += step;
    }
    return out;
}

bool Unstuck::has_room(const engine::SceneObject& vehicle, const Vec3& at, const Vec3& along) {
    Vec3 lo{-1, 0, -2.5f}, hi{1, 2, 2.5f};
    vehicle_kit::vehicle_bounds(vehicle, lo, hi);
    // Spheres along the body, from a hand above the road up: the road and the ground under the
    // wheels do not count, a wall, a tree, a rock or a house does.
    const float r = std::max(0.5f, (hi.x - lo.x) / 2 + 0.2f);
    const float y = std::max(r + 0.3f, (lo.y + hi.y) / 2);
    for (float z = lo.z + r; z <= hi.z - r + 1e-3f; z += r) {
        const Vec3 centre = at + along * z + Vec3{0, y, 0};
        for (const physics::Collider* c : physics::overlap_sphere(centre, r))
            if (!c->attached_body()) return false;
    }
    return true;
}

void Unstuck::restart_watch(engine::SceneObject* vehicle) {
    watched_ = engine::Ref<engine::SceneObject>(vehicle);
    if (vehicle) anchor_ = vehicle->position();
    still_ = 0;
    engine::set_active(button, false);
}

void Unstuck::on_enable() {
    restart_watch(vehicle_in_play());
}

void Unstuck::on_update() {
    const double dt = engine::delta_time();
    if (dt <= 0) return;
    engine::SceneObject* v = vehicle_in_play();
    if (!v || v != watched_.get()) {
        restart_watch(v);
        return;
    }
    if (engine::distance(v->position(), anchor_) > progressMetres) {
        restart_watch(v);
        return;
    }
    const vehicle_kit::VehicleInput& in = vehicle_kit::InputHub::instance().vehicle();
    if (in.throttle > kPressed || in.brake > kPressed || v->up().y < kUpright) still_ += dt;
    if (still_ >= stuckSeconds) engine::set_active(button, true);
}

void Unstuck::PutBackOnRoad() {
    engine::SceneObject* v = vehicle_in_play();
    if (!v) return;
    const Vec3 p = v->position();
    Vec3 at, along;
    bool found = false;
    if (const MapLine* line = MapLine::instance.get())
        for (const Spot& s : spots_along(line->path, p, kSpotStep, kRoadReach))
            if (has_room(*v, s.at, s.along)) {
                at = s.at, along = s.along, found = true;
                break;
            }
    if (!found) {
        // No route to follow from here: the nearest road spot with room, rings of them further out
        // when the nearest has none, facing the route's target (else as the vehicle faced).
        const MapLine* line = MapLine::instance.get();
        const engine::SceneObject* goal = line ? line->target.get() : nullptr;
        Vec3 facing = flat(goal ? goal->position() - p : v->forward());
        if (facing.length() < 1e-3f) facing = flat(v->forward());
        along = facing.length() < 1e-3f ? Vec3{0, 0, 1} : facing.normalized();
        for (float ring = 0; ring <= kRoadReach && !found; ring += kSpotStep * 2) {
            const int around = ring > 0 ? 16 : 1;
            for (int k = 0; k < around && !found; ++k) {
                const float a = 2 * float(M_PI) * static_cast<float>(k) / static_cast<float>(around);
                Vec3 spot;
                if (navigation::nearest_point(p + Vec3{std::sin(a), 0, std::cos(a)} * ring, kSpotStep,
                                              spot) &&
                    has_room(*v, spot, along)) {
                    at = spot;
                    found = true;
                }
            }
        }
        if (!found) {
            engine::log_error("Unstuck: no road with room within " + std::to_string(int(kRoadReach)) +
                              " m of \"" + v->path() + "\"; it stays where it is");
            return;
        }
    }
    const float yaw = std::atan2(along.x, along.z) * 180 / float(M_PI);
    kit::place(v, at + Vec3{0, lift, 0}, engine::Quat::from_euler({0, yaw, 0}));
    if (auto* body = v->get_component<physics::PhysicsBody>()) {
        body->set_velocity({});
        body->set_angular_velocity({});
    }
    if (auto* camera = engine::find_first<vehicle_kit::FollowCamera>()) camera->snap();
    engine::log_info("Unstuck: \"" + v->path() + "\" put back on the road");
    restart_watch(v);
}
