/*
 * Moves a boat, a helicopter and a walking character by pushing their physics bodies. on_create
 * puts a craft in a shared list and registers a CraftStep with the physics world; before each
 * physics step that listener looks up the body and hands it to the craft's own step, which reads
 * the shared input. A disabled craft is still stepped, with default input, so a boat keeps
 * floating and a helicopter sinks. Boats also ask the shared water height function. on_destroy
 * undoes both registrations.
 */
#include "platform/vehicle_kit/Craft.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle_kit/VehicleInput.h"

namespace vehicle_kit {

namespace {

constexpr float kG = 9.81f;

WaterHeight& water() {
    static WaterHeight h;
    return h;
}

// Plain pointers that own nothing, so a craft must leave the list before its memory goes;
// on_destroy and the destructor both see to that.
std::vector<CraftController*>& created_crafts() {
    static std::vector<CraftController*> list;
    return list;
}

float clampf(float v, float lo, float hi) {
    return std::max(lo, std::min(hi, v));
}

}  // namespace

void set_water_height(WaterHeight height) {
    water() = std::move(height);
}

// Calling an empty std::function throws, so the check gives level 0 until a height is set, and
// again after an empty one is passed in.
float water_height(float x, float z, double t) {
    return water() ? water()(x, z, t) : 0.0f;
}

struct CraftStep : physics::StepListener {
    CraftController& owner;
    // Kept so that on_destroy leaves the same world that on_create joined.
    physics::PhysicsWorld* world = nullptr;
    explicit CraftStep(CraftController& c) : owner(c) {}
    void pre_step(double dt) override {
        if (!owner.object().active_in_hierarchy()) return;
        // Looked up afresh each step, so no pointer to a removed body is kept.
        auto* body = owner.object().get_component<physics::PhysicsBody>();
        if (!body || !body->is_active_and_enabled() || body->is_kinematic) return;
        owner.step(dt, *body);
    }
};

CraftController::CraftController() = default;
// The listener holds a reference to its owner, so it is not copied; the copy gets its own, and its
// place in the list, in on_create.
CraftController::CraftController(const CraftController& other) : engine::Component(other) {}
CraftController::~CraftController() {
    std::erase(created_crafts(), this);
}

const std::vector<CraftController*>& CraftController::created() {
    return created_crafts();
}

void CraftController::on_create() {
    if (std::find(created_crafts().begin(), created_crafts().end(), this) == created_crafts().end())
        created_crafts().push_back(this);
    physics::PhysicsWorld* world = physics::PhysicsWorld::get();
    // Without a physics world the craft stays listed but is not stepped.
    if (!world) return;
    step_ = std::make_unique<CraftStep>(*this);
    step_->world = world;
    world->add_listener(step_.get());
}

void CraftController::on_destroy() {
    std::erase(created_crafts(), this);
    // The world was given a plain pointer to the listener, so it must let go before reset frees
    // it.
    if (step_ && step_->world) step_->world->remove_listener(step_.get());
    step_.reset();
}

// ---- boat --------------------------------------------------------------------------------

void BoatController::step(double dt, physics::PhysicsBody& body) {
    engine::SceneObject& o = object();
    const VehicleInput in = enabled() ? InputHub::instance().vehicle() : VehicleInput{};
    const float weight = body.mass * kG;
    const double t = engine::game_time();
    const Vec3 v = body.velocity();
    const Vec3 fwd = o.forward(), right = o.right();
    int wet = 0;
    for (const Vec3& local : float_points) {
        const Vec3 p = o.transform_point(local);
        const float depth = water_height(p.x, p.z, t) - p.y;
        if (depth <= 0) continue;
        ++wet;
        // Lift grows with depth up to one metre. At 1000 kg with buoyancy 2 and four points 0.5 m
        // deep, each gives 2 * 9810 * 0.5 / 4 = 2452.5 N, together the weight, so the boat rests
        // there.
        const float lift = buoyancy * weight * std::min(depth, 1.0f) / float(float_points.size());
        body.add_force_at_position({0, lift, 0}, p);
    }
    const float forward_speed = engine::dot(v, fwd);
    speed_ = forward_speed * 3.6f;
    if (wet == 0) return;  // out of the water: no thrust, rudder or drag
    const float share = float(wet) / float(std::max<std::size_t>(1, float_points.size()));
    const float push = in.throttle > 0 ? in.throttle : -0.5f * in.brake;
    body.add_force(fwd * (push * thrust * share));
    // The rudder bites with the water flowing past it.
    const float flow = clampf(std::abs(forward_speed) / 10.0f, 0.15f, 1.0f);
    // The same steer turns the boat the other way when going astern; the -0.1 m/s threshold keeps
    // slight drift near standstill from flipping it.
    body.add_torque({0, in.steer * rudder * flow * (forward_speed < -0.1f ? -1.0f : 1.0f) * share, 0});
    const float side_speed = engine::dot(v, right);
    // Scaling by mass makes the slowing independent of it: fully afloat with drag 1.5, 2 m/s
    // forwards is slowed by 3 m/s² and 2 m/s sideways by 12. The vertical part damps bobbing.
    body.add_force((fwd * (-forward_speed) + right * (-4 * side_speed) + Vec3{0, -v.y, 0}) *
                   (water_drag * body.mass * share));
    const Vec3 w = body.angular_velocity();
    body.add_torque(w * (-water_drag * body.mass * share));
    (void)dt;
}

// ---- helicopter ----------------------------------------------------------------------------

void HelicopterController::step(double dt, physics::PhysicsBody& body) {
    engine::SceneObject& o = object();
    const VehicleInput in = enabled() ? InputHub::instance().vehicle() : VehicleInput{};
    const float weight = body.mass * kG;
    const Vec3 v = body.velocity();
    altitude_ = o.position().y;
    // Collective: hover thrust plus the held lift; hover assist cancels vertical drift.
    float lift = weight * (1 + in.lift * (max_lift - 1));
    // Climbing at 1 m/s takes 2 N per kg off the lift and sinking adds as much. This damps
    // vertical speed only; height already lost is not regained.
    if (hover_assist && in.lift == 0) lift -= v.y * body.mass * 2.0f;
    if (!enabled()) lift = std::min(lift, weight * 0.8f);  // no pilot: settles down
    // Clamped after the assist, so a fast climb cannot make the thrust negative and a fast fall
    // cannot push it past max_lift.
    lift = clampf(lift, 0, weight * max_lift);
    const Vec3 up = o.up();
    body.add_force(up * lift);

    // Pitch and roll towards the held tilt; the tilt turns the lift into forward motion.
    const Vec3 e = o.euler_angles();
    // Brings angles to -180..180, so 350 reads as -10 and the craft levels the short way round.
    auto wrap = [](float a) { return a > 180 ? a - 360 : a; };
    const float pitch = wrap(e.x), roll = wrap(e.z);
    const float want_pitch = (in.throttle - in.brake) * max_tilt;
    const float want_roll = -in.steer * max_tilt * 0.5f;
    const Vec3 w = body.angular_velocity();
    const Vec3 local_w = o.rotation().inverse() * w;
    const float k = body.mass * 4, d = body.mass * 2.5f;
    const Vec3 yaw_axis{0, 1, 0};
    const float want_yaw = in.steer * yaw_rate * float(M_PI) / 180;
    // A spring towards the wanted tilt with damping against the present spin, in the craft's own
    // axes. Yaw is left at 0 here because it is steered about the world's vertical below.
    const Vec3 torque_local{(want_pitch - pitch) * float(M_PI) / 180 * k - local_w.x * d, 0,
                            (want_roll - roll) * float(M_PI) / 180 * k - local_w.z * d};
    body.add_torque(o.rotation() * torque_local + yaw_axis * ((want_yaw - w.y) * body.mass * 3));
    const Vec3 fwd_flat = Vec3{o.forward().x, 0, o.forward().z}.normalized();
    // Comes on top of the lift's own horizontal part. At pitch equal to max_tilt the sines cancel,
    // leaving 1.2 * 0.5 = 0.6 of the weight by default.
    body.add_force(fwd_flat * (std::sin(pitch * float(M_PI) / 180) / std::sin(max_tilt * float(M_PI) / 180) *
                               forward_force * weight * 0.5f));
    // Air drag, and hover assist brakes drift when nothing is held.
    const float air = hover_assist && in.throttle == 0 && in.brake == 0 ? 1.0f : 0.3f;
    body.add_force(Vec3{-v.x, 0, -v.z} * (air * body.mass));
    (void)dt;
}

// ---- walking -----------------------------------------------------------------------------

void CharacterController::step(double dt, physics::PhysicsBody& body) {
    engine::SceneObject& o = object();
    const WalkInput in = enabled() ? InputHub::instance().walk() : WalkInput{};
    physics::RaycastHit hit;
    const Vec3 at = o.position();
    grounded_ = false;
    // The ray runs from 0.5 m above the origin to 0.2 m below it. A hit on the character itself or
    // a direct child does not count as ground.
    if (physics::raycast(at + Vec3{0, 0.5f, 0}, {0, -1, 0}, 0.7f, hit))
        grounded_ = hit.object != &o && hit.object->parent() != &o;
    // Turning is set directly: the body's rotation is frozen on x and z.
    if (in.turn != 0) {
        // The step length cancels out in the next line: full turn at 120 degrees/s gives about
        // 2.09 rad/s at any dt.
        const float yaw = in.turn * turn_speed * float(dt);
        body.set_angular_velocity({0, yaw / float(dt) * float(M_PI) / 180, 0});
    } else {
        // Clears spin picked up from collisions, which would otherwise go on turning the
        // character.
        body.set_angular_velocity({});
    }
    const Vec3 v = body.velocity();
    const Vec3 want = o.forward() * (in.forward * walk_speed);
    // On the ground it walks at once; in the air it keeps its motion.
    if (grounded_) body.set_velocity({want.x, v.y, want.z});
}

// Only tuning values are registered; the read-outs speed_, altitude_ and grounded_ come out of
// step.
void register_craft_types(engine::Registry& reg) {
    reg.component<BoatController>("BoatController")
        .field("thrust", &BoatController::thrust)
        .field("rudder", &BoatController::rudder)
        .field("buoyancy", &BoatController::buoyancy)
        .field("water_drag", &BoatController::water_drag)
        .field("float_points", &BoatController::float_points);
    reg.component<HelicopterController>("HelicopterController")
        .field("max_lift", &HelicopterController::max_lift)
        .field("yaw_rate", &HelicopterController::yaw_rate)
        .field("max_tilt", &HelicopterController::max_tilt)
        .field("forward_force", &HelicopterController::forward_force)
        .field("hover_assist", &HelicopterController::hover_assist);
    reg.component<CharacterController>("CharacterController")
        .field("walk_speed", &CharacterController::walk_speed)
        .field("turn_speed", &CharacterController::turn_speed);
}

}  // namespace vehicle_kit
