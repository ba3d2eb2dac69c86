#pragma once
// Physical bodies, colliders, joints and queries. The world steps in the engine's fixed steps
// (0.02 s of game time, single-threaded, the same inputs give the same state bit for bit) and
// turns contacts into the engine moments, on the components of both objects (delivered by
// engine::deliver_contact, Contacts.h, as every other contact is):
//   on_trigger_enter / on_trigger_exit  a collider with is_trigger overlaps another collider
//   on_collision_enter                  two solid colliders touch (a new contact pair)
// Moments go to the collider's object and, when different, to its body's object, in the order
// of the pair's object ids. Deactivating or destroying an object inside a trigger sends no exit;
// activating it again while it overlaps sends a fresh enter.
// A collider with no PhysicsBody on its object or an ancestor is static.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {
class Registry;
}

namespace physics {

using engine::Quat;
using engine::Vec3;

class PhysicsWorld;
struct BodyState;
struct ColliderState;
struct JointState;

// The world's bookkeeping for a component; a copy of the component starts without it.
template <class T>
struct WorldLink {
    T* ptr = nullptr;
    WorldLink() = default;
    WorldLink(const WorldLink&) {}
    WorldLink& operator=(const WorldLink&) { return *this; }
};

enum class ForceMode {
    Force,           // N, over the step
    Impulse,         // N·s, at once
    VelocityChange,  // m/s, at once, ignores mass
    Acceleration,    // m/s², over the step, ignores mass
};

class PhysicsBody final : public engine::Component {
public:
    float mass = 1;  // kg
    float drag = 0;  // 1/s: v <- v / (1 + drag·dt) each step
    float angular_drag = 0.05f;
    bool use_gravity = true;
    bool is_kinematic = false;  // moved by its transform, pushes others, feels nothing
    bool freeze_rotation_x = false, freeze_rotation_y = false, freeze_rotation_z = false;
    Vec3 center_of_mass;  // local offset, metres

    Vec3 velocity() const;
    void set_velocity(const Vec3& v);
    Vec3 angular_velocity() const;  // radians/s, world axes
    void set_angular_velocity(const Vec3& w);
    void add_force(const Vec3& force, ForceMode mode = ForceMode::Force);
    void add_torque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void add_force_at_position(const Vec3& force, const Vec3& world_point, ForceMode mode = ForceMode::Force);
    // Moves the body to a pose now (teleport); kinematic bodies also follow their transform.
    void move_to(const Vec3& position, const Quat& rotation);
    void wake_up();

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    BodyState* state() const { return state_.ptr; }

private:
    friend class PhysicsWorld;
    WorldLink<BodyState> state_;  // owned by the world while enabled
};

class Collider : public engine::Component {
public:
    bool is_trigger = false;
    Vec3 center;  // local offset of the shape
    float friction = 0.6f;
    float bounciness = 0;

    // The body this collider belongs to (on its object or an ancestor), or nullptr when static.
    PhysicsBody* attached_body() const;

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    // The attached body's object when it is not this collider's own: it hears this object's contacts.
    engine::SceneObject* contact_receiver() const override;

    ColliderState* state() const { return state_.ptr; }

private:
    friend class PhysicsWorld;
    WorldLink<ColliderState> state_;  // owned by the world while enabled
};

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1};  // metres, before the object's scale
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;   // end to end, along `direction`
    int direction = 1;  // 0 x, 1 y, 2 z
};

// A triangle mesh taken from the object's MeshFilter; static only (a body on it is ignored with
// one error line).
class MeshCollider : public Collider {};

// Terrain heights on a grid: `heights` row by row (rows along z, columns along x), the grid
// centred on the object, `cell_size` metres apart.
class HeightfieldCollider : public Collider {
public:
    int columns = 2;
    int rows = 2;
    float cell_size = 1;
    std::vector<float> heights;
    float height_at(float local_x, float local_z) const;
};

class Joint : public engine::Component {
public:
    // The other end; none: fixed to the world.
    engine::Ref<PhysicsBody> connected_body;
    Vec3 anchor;            // local to this object
    Vec3 connected_anchor;  // local to the connected body's object (or the world)
    float break_force = 0;  // N; 0: never breaks

    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

private:
    friend class PhysicsWorld;
    WorldLink<JointState> state_;  // owned by the world while enabled
};

class FixedJoint : public Joint {};

class HingeJoint : public Joint {
public:
    Vec3 axis{1, 0, 0};  // local to this object
    bool use_limits = false;
    float min_angle = -45, max_angle = 45;  // degrees
};

// A spring (or, with a high spring and no damper, a rope) between the anchors: pulls back when
// the distance leaves [min_distance, max_distance].
class SpringJoint : public Joint {
public:
    float spring = 50;  // N/m
    float damper = 2;   // N·s/m
    float min_distance = 0;
    float max_distance = 1;
};

struct RaycastHit {
    engine::SceneObject* object = nullptr;  // the collider's object
    Collider* collider = nullptr;
    Vec3 point;
    Vec3 normal;
    float distance = 0;
};

// First hit along the ray within max_distance; triggers are skipped unless asked for.
bool raycast(const Vec3& origin, const Vec3& direction, float max_distance, RaycastHit& hit,
             bool include_triggers = false);
// First collider a sphere of `radius` meets when it moves from `origin` along the ray within
// max_distance; `hit.distance` is how far its centre gets, `hit.point` where it touches. Triggers
// are always skipped; `static_only` also skips every collider that belongs to a body. A collider
// the sphere already overlaps at `origin` is not reported.
bool sphere_cast(const Vec3& origin, float radius, const Vec3& direction, float max_distance, RaycastHit& hit,
                 bool static_only = false);
// Colliders touching the sphere, ordered by their object ids.
std::vector<Collider*> overlap_sphere(const Vec3& center, float radius, bool include_triggers = false);

// Registers the physics components.
void register_physics_types(engine::Registry& reg);

}  // namespace physics
