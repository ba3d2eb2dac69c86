/*
 * Connects the physics components to the PhysicsWorld that simulates them. Enabling a body,
 * collider or joint adds it to the world; disabling or destroying it takes it out again. Body
 * calls look up the Bullet rigid body each time and do nothing, or return a default Vec3, when
 * there is none. Forces spread over a step are summed in the body's state, while impulses and
 * velocities go straight to Bullet. Queries are forwarded to the world and find nothing when there
 * is no world. The last part registers the components' fields and the checks on their values.
 */
#include "platform/physics/Physics.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Registry.h"
#include "platform/physics/PhysicsWorld.h"

namespace physics {

namespace {

// Null when there is no world or the world has no rigid body for the component, so callers must
// test the result. The const_cast lets const getters such as velocity() share this lookup.
btRigidBody* rigid(const PhysicsBody& b) {
    PhysicsWorld* w = PhysicsWorld::find();
    return w ? w->rigid_body(const_cast<PhysicsBody&>(b)) : nullptr;
}

}  // namespace

// ---- body ----------------------------------------------------------------------------------

Vec3 PhysicsBody::velocity() const {
    btRigidBody* r = rigid(*this);
    return r ? from_bt(r->getLinearVelocity()) : Vec3{};
}

// Dropped without a trace when the body has no rigid body yet: the value is not kept for a later
// enable.
void PhysicsBody::set_velocity(const Vec3& v) {
    if (btRigidBody* r = rigid(*this)) {
        r->setLinearVelocity(to_bt(v));
        // Bullet does not move a sleeping body, so without waking it the new velocity would have
        // no effect.
        r->activate(true);
    }
}

Vec3 PhysicsBody::angular_velocity() const {
    btRigidBody* r = rigid(*this);
    return r ? from_bt(r->getAngularVelocity()) : Vec3{};
}

void PhysicsBody::set_angular_velocity(const Vec3& w) {
    if (btRigidBody* r = rigid(*this)) {
        r->setAngularVelocity(to_bt(w));
        r->activate(true);
    }
}

// Force and Acceleration add to the sum in state(), so several calls accumulate; Impulse and
// VelocityChange alter Bullet's velocity at once. Kinematic bodies ignore all four modes.
void PhysicsBody::add_force(const Vec3& force, ForceMode mode) {
    btRigidBody* r = rigid(*this);
    if (!r || is_kinematic) return;
    // The floor keeps the two mass-independent modes from multiplying by zero or a negative mass.
    // With mass 2, an Acceleration of (0, 3, 0) adds a force of (0, 6, 0), and the same
    // VelocityChange becomes an impulse of 6 N·s.
    const float m = std::max(mass, 1e-4f);
    switch (mode) {
        case ForceMode::Force:
            state()->force += to_bt(force);
            break;
        case ForceMode::Acceleration:
            state()->force += to_bt(force) * m;
            break;
        case ForceMode::Impulse:
            r->applyCentralImpulse(to_bt(force));
            break;
        case ForceMode::VelocityChange:
            r->applyCentralImpulse(to_bt(force) * m);
            break;
    }
    r->activate(true);
}

// Follows the same split as add_force, but the two mass-independent modes scale by the inertia
// tensor, which depends on the axis and on how the body is turned, instead of by the mass.
void PhysicsBody::add_torque(const Vec3& torque, ForceMode mode) {
    btRigidBody* r = rigid(*this);
    if (!r || is_kinematic) return;
    switch (mode) {
        case ForceMode::Force:
            state()->torque += to_bt(torque);
            break;
        case ForceMode::Acceleration:
            // Bullet stores the inverse inertia in world axes; inverting it back gives the inertia
            // tensor, and inertia times angular acceleration is the torque to add.
            state()->torque += r->getInvInertiaTensorWorld().inverse() * to_bt(torque);
            break;
        case ForceMode::Impulse:
            r->applyTorqueImpulse(to_bt(torque));
            break;
        case ForceMode::VelocityChange:
            r->applyTorqueImpulse(r->getInvInertiaTensorWorld().inverse() * to_bt(torque));
            break;
    }
    r->activate(true);
}

// Acts as a push through the centre of mass plus the torque from its lever arm. The
// mass-independent modes scale by mass only, so the spin they cause still depends on the body's
// inertia.
void PhysicsBody::add_force_at_position(const Vec3& force, const Vec3& world_point, ForceMode mode) {
    btRigidBody* r = rigid(*this);
    if (!r || is_kinematic) return;
    // The lever arm starts at the centre of mass, not at the object's origin; the two differ when
    // center_of_mass is offset.
    const btVector3 rel = to_bt(world_point) - r->getCenterOfMassPosition();
    const btVector3 f =
        to_bt(force) *
        (mode == ForceMode::VelocityChange || mode == ForceMode::Acceleration ? std::max(mass, 1e-4f) : 1.0f);
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) {
        state()->force += f;
        // The order of the cross product sets the direction of spin: a force (0, 0, 10) at arm (1,
        // 0, 0) gives a torque of (0, -10, 0). For the immediate modes, applyImpulse works out
        // this turning part itself.
        state()->torque += rel.cross(f);
    } else {
        r->applyImpulse(f, rel);
    }
    r->activate(true);
}

// Writes only the object's transform; this call neither changes the velocity nor wakes the body.
void PhysicsBody::move_to(const Vec3& position, const Quat& rotation) {
    object().set_position(position);
    object().set_rotation(rotation);
}

void PhysicsBody::wake_up() {
    if (btRigidBody* r = rigid(*this)) r->activate(true);
}

void PhysicsBody::on_enable() {
    if (PhysicsWorld* w = PhysicsWorld::get()) w->add_body(*this);
}
// Uses find() and accepts null: with no world there is nothing to leave.
void PhysicsBody::on_disable() {
    if (PhysicsWorld* w = PhysicsWorld::find()) w->remove_body(*this);
}
// Shares the removal path, so remove_body can run twice for one body if it is disabled first and
// destroyed later.
void PhysicsBody::on_destroy() {
    on_disable();
}

// ---- colliders -----------------------------------------------------------------------------

PhysicsBody* Collider::attached_body() const {
    return object().get_component_in_parent<PhysicsBody>();
}

// Null when the body sits on the collider's own object, which hears the contact anyway and would
// otherwise be told twice.
engine::SceneObject* Collider::contact_receiver() const {
    PhysicsBody* body = attached_body();
    return body && &body->object() != &object() ? &body->object() : nullptr;
}

void Collider::on_enable() {
    if (PhysicsWorld* w = PhysicsWorld::get()) w->add_collider(*this);
}
void Collider::on_disable() {
    if (PhysicsWorld* w = PhysicsWorld::find()) w->remove_collider(*this);
}
void Collider::on_destroy() {
    on_disable();
}

// Bilinear height at a point in the grid's own space; the collider's center and the object's scale
// are not applied. Points beyond the border take the height of the nearest edge.
float HeightfieldCollider::height_at(float x, float z) const {
    // A grid that is too small, or whose height count does not match, reads as flat 0 instead of
    // being indexed out of range.
    if (columns < 2 || rows < 2 || int(heights.size()) != columns * rows || cell_size <= 0) return 0;
    // Shifts the centred coordinate to a column number. With 5 columns and cell_size 2, x = 1
    // gives 0.5 + 2 = 2.5, halfway between columns 2 and 3.
    const float fx = std::clamp(x / cell_size + (columns - 1) * 0.5f, 0.0f, float(columns - 1));
    const float fz = std::clamp(z / cell_size + (rows - 1) * 0.5f, 0.0f, float(rows - 1));
    // Stops at the last cell, since the corners at ix + 1 and iz + 1 are read too. On the far edge
    // of 5 columns, fx = 4 gives ix = 3 and tx = 1, which is exactly the last column.
    const int ix = std::min(int(fx), columns - 2), iz = std::min(int(fz), rows - 2);
    const float tx = fx - ix, tz = fz - iz;
    auto h = [&](int c, int r) { return heights[std::size_t(r) * std::size_t(columns) + std::size_t(c)]; };
    // Blends along x on the two rows around the point, then between those rows along z.
    const float a = h(ix, iz) + (h(ix + 1, iz) - h(ix, iz)) * tx;
    const float b = h(ix, iz + 1) + (h(ix + 1, iz + 1) - h(ix, iz + 1)) * tx;
    return a + (b - a) * tz;
}

// ---- joints --------------------------------------------------------------------------------

void Joint::on_enable() {
    if (PhysicsWorld* w = PhysicsWorld::get()) w->add_joint(*this);
}
void Joint::on_disable() {
    if (PhysicsWorld* w = PhysicsWorld::find()) w->remove_joint(*this);
}
void Joint::on_destroy() {
    on_disable();
}

// ---- queries and contacts --------------------------------------------------------------------

bool raycast(const Vec3& origin, const Vec3& direction, float max_distance, RaycastHit& hit,
             bool include_triggers) {
    // Without a world the result is false and `hit` keeps whatever the caller had in it.
    PhysicsWorld* w = PhysicsWorld::find();
    return w && w->raycast(origin, direction, max_distance, hit, include_triggers);
}

bool sphere_cast(const Vec3& origin, float radius, const Vec3& direction, float max_distance, RaycastHit& hit,
                 bool static_only) {
    PhysicsWorld* w = PhysicsWorld::find();
    return w && w->sphere_cast(origin, radius, direction, max_distance, hit, static_only);
}

std::vector<Collider*> overlap_sphere(const Vec3& center, float radius, bool include_triggers) {
    PhysicsWorld* w = PhysicsWorld::find();
    return w ? w->overlap_sphere(center, radius, include_triggers) : std::vector<Collider*>{};
}

// ---- registration --------------------------------------------------------------------------

namespace {

void register_bodies(engine::Registry& reg) {
    // The numbers must match the order of the ForceMode enumerators; reordering the enum without
    // this table would give the names other meanings.
    reg.enumeration<ForceMode>("ForceMode",
                               {{"Force", 0}, {"Impulse", 1}, {"VelocityChange", 2}, {"Acceleration", 3}});
    reg.component<PhysicsBody>("PhysicsBody")
        .field("mass", &PhysicsBody::mass)
        .field("drag", &PhysicsBody::drag)
        .field("angular_drag", &PhysicsBody::angular_drag)
        .field("use_gravity", &PhysicsBody::use_gravity)
        .field("is_kinematic", &PhysicsBody::is_kinematic)
        .field("freeze_rotation_x", &PhysicsBody::freeze_rotation_x)
        .field("freeze_rotation_y", &PhysicsBody::freeze_rotation_y)
        .field("freeze_rotation_z", &PhysicsBody::freeze_rotation_z)
        .field("center_of_mass", &PhysicsBody::center_of_mass)
        .method("wake_up", &PhysicsBody::wake_up)
        .check([](const PhysicsBody& b, const engine::TypeInfo::Report& bad) {
            // Written as !(x > 0) rather than x <= 0 so that a NaN is reported too; the other
            // float checks below use the same form.
            if (!(b.mass > 0)) bad("mass", "must be more than 0 kg");
            if (!(b.drag >= 0)) bad("drag", "must be 0 or more");
            if (!(b.angular_drag >= 0)) bad("angular_drag", "must be 0 or more");
        });
}

// Collider comes first, and the shapes name it as their base, so its shared fields and check are
// written once.
void register_colliders(engine::Registry& reg) {
    reg.component<Collider>("Collider")
        .field("is_trigger", &Collider::is_trigger)
        .field("center", &Collider::center)
        .field("friction", &Collider::friction)
        .field("bounciness", &Collider::bounciness)
        .check([](const Collider& c, const engine::TypeInfo::Report& bad) {
            if (!(c.friction >= 0)) bad("friction", "must be 0 or more");
            if (!(c.bounciness >= 0 && c.bounciness <= 1)) bad("bounciness", "must be from 0 to 1");
        });
    reg.component<BoxCollider>("BoxCollider")
        .base<Collider>()
        .field("size", &BoxCollider::size)
        .check([](const BoxCollider& b, const engine::TypeInfo::Report& bad) {
            if (!(b.size.x > 0 && b.size.y > 0 && b.size.z > 0))
                bad("size", "every side must be more than 0");
        });
    reg.component<SphereCollider>("SphereCollider")
        .base<Collider>()
        .field("radius", &SphereCollider::radius)
        .check([](const SphereCollider& c, const engine::TypeInfo::Report& bad) {
            if (!(c.radius > 0)) bad("radius", "must be more than 0");
        });
    reg.component<CapsuleCollider>("CapsuleCollider")
        .base<Collider>()
        .field("radius", &CapsuleCollider::radius)
        .field("height", &CapsuleCollider::height)
        .field("direction", &CapsuleCollider::direction)
        .check([](const CapsuleCollider& c, const engine::TypeInfo::Report& bad) {
            if (!(c.radius > 0)) bad("radius", "must be more than 0");
            if (!(c.height >= 0)) bad("height", "must be 0 or more");
            if (c.direction < 0 || c.direction > 2) bad("direction", "must be 0 (x), 1 (y) or 2 (z)");
        });
    reg.component<MeshCollider>("MeshCollider").base<Collider>();
    reg.component<HeightfieldCollider>("HeightfieldCollider")
        .base<Collider>()
        .field("columns", &HeightfieldCollider::columns)
        .field("rows", &HeightfieldCollider::rows)
        .field("cell_size", &HeightfieldCollider::cell_size)
        .field("heights", &HeightfieldCollider::heights)
        .check([](const HeightfieldCollider& h, const engine::TypeInfo::Report& bad) {
            if (h.columns < 2) bad("columns", "must be 2 or more");
            if (h.rows < 2) bad("rows", "must be 2 or more");
            if (!(h.cell_size > 0)) bad("cell_size", "must be more than 0");
            // Compares the count only once both sides are valid: a negative size would turn into a
            // huge unsigned number, and a bad side is already reported above. A 3 by 4 grid needs
            // 12 heights.
            if (h.columns >= 2 && h.rows >= 2 &&
                h.heights.size() != std::size_t(h.columns) * std::size_t(h.rows))
                bad("heights", "needs columns × rows = " + std::to_string(h.columns * h.rows) +
                                   " values, has " + std::to_string(h.heights.size()));
        });
}

void register_joints(engine::Registry& reg) {
    reg.component<Joint>("Joint")
        .field("connected_body", &Joint::connected_body)
        .field("anchor", &Joint::anchor)
        .field("connected_anchor", &Joint::connected_anchor)
        .field("break_force", &Joint::break_force);
    reg.component<FixedJoint>("FixedJoint").base<Joint>();
    reg.component<HingeJoint>("HingeJoint")
        .base<Joint>()
        .field("axis", &HingeJoint::axis)
        .field("use_limits", &HingeJoint::use_limits)
        .field("min_angle", &HingeJoint::min_angle)
        .field("max_angle", &HingeJoint::max_angle);
    reg.component<SpringJoint>("SpringJoint")
        .base<Joint>()
        .field("spring", &SpringJoint::spring)
        .field("damper", &SpringJoint::damper)
        .field("min_distance", &SpringJoint::min_distance)
        .field("max_distance", &SpringJoint::max_distance)
        .check([](const SpringJoint& j, const engine::TypeInfo::Report& bad) {
            if (!(j.spring >= 0)) bad("spring", "must be 0 or more");
            if (!(j.damper >= 0)) bad("damper", "must be 0 or more");
            // One message covers both ends of the range, so a max_distance of -1 with min_distance
            // 0 is also reported under min_distance.
            if (!(j.min_distance >= 0 && j.min_distance <= j.max_distance))
                bad("min_distance", "must be from 0 to max_distance");
        });
}

}  // namespace

// Bodies are registered before joints, whose connected_body refers to a PhysicsBody.
void register_physics_types(engine::Registry& reg) {
    register_bodies(reg);
    register_colliders(reg);
    register_joints(reg);
}

}  // namespace physics
