/*
 * Answers where a ray or a swept sphere first hits, and which colliders a sphere touches. Each
 * query first calls sync(), so components added or changed since the last step are in Bullet's
 * world, then runs a Bullet callback that filters triggers and turns what it finds back into a
 * Collider. The two casts share fill_hit for that, while the overlap asks collider_of about each
 * contact point. The casts write to `hit` only when they return true.
 */
#include <algorithm>

#include "platform/physics/PhysicsWorld.h"

// The world's queries: rays, sphere casts and overlaps.

namespace physics {

// The ray ends at `origin + dir * max_distance`, so Bullet's hit fraction times max_distance is
// the distance: a fraction of 0.25 on a 20 unit ray gives 5. A zero direction or a max_distance of
// zero or less finds nothing.
bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float max_distance, RaycastHit& hit,
                           bool include_triggers) {
    sync();
    const Vec3 dir = direction.normalized();
    if (dir.length() == 0 || max_distance <= 0) return false;
    const btVector3 from = to_bt(origin), to = to_bt(origin + dir * max_distance);
    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        bool triggers = false;
        int child = -1;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            // build_collider puts this flag on triggers, which is what tells them from solid
            // objects here.
            if (!triggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE))
                return false;
            return ClosestRayResultCallback::needsCollision(proxy);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
            // Later calls bring only nearer hits, so the index kept last belongs to the hit that
            // is reported.
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(r, normal_in_world);
        }
    } cb(from, to);
    cb.triggers = include_triggers;
    cb.m_collisionFilterMask = include_triggers
                                   ? btBroadphaseProxy::AllFilter
                                   : btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::SensorTrigger;
    world_->rayTest(from, to, cb);
    return cb.hasHit() && fill_hit(cb.m_collisionObject, cb.child, cb.m_hitPointWorld, cb.m_hitNormalWorld,
                                   float(cb.m_closestHitFraction) * max_distance, hit);
}

bool PhysicsWorld::fill_hit(const btCollisionObject* object, int child, const btVector3& point,
                            const btVector3& normal, float distance, RaycastHit& hit) const {
    if (!object) return false;
    // For a compound body the child index names the collider; for meshes it is a triangle.
    Collider* c = static_cast<Collider*>(object->getUserPointer());
    // build_body leaves a body's user pointer null, so its collider is looked up by child index. A
    // standalone collider was found above, and its triangle index is never taken for a child.
    if (!c) c = collider_of(object, child);
    if (!c) return false;
    hit.collider = c;
    hit.object = &c->object();
    hit.point = from_bt(point);
    hit.normal = from_bt(normal.normalized());
    hit.distance = distance;
    return true;
}

// The distance reported is how far the sphere's centre travels, not how far away the contact point
// is: with radius 0.5 and a wall 3 units ahead it is about 2.5. Triggers are never hit.
bool PhysicsWorld::sphere_cast(const Vec3& origin, float radius, const Vec3& direction, float max_distance,
                               RaycastHit& hit, bool static_only) {
    sync();
    const Vec3 dir = direction.normalized();
    if (dir.length() == 0 || max_distance <= 0 || radius <= 0) return false;
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), to_bt(origin)),
        to(btQuaternion::getIdentity(), to_bt(origin + dir * max_distance));
    struct Callback : btCollisionWorld::ClosestConvexResultCallback {
        using ClosestConvexResultCallback::ClosestConvexResultCallback;
        bool static_only = false;
        int child = -1;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const int flags = o->getCollisionFlags();
            if (flags & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
            // Every body is a rigid body (kinematic ones too); static colliders are plain objects.
            if (static_only && btRigidBody::upcast(o)) return false;
            return ClosestConvexResultCallback::needsCollision(proxy);
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normal_in_world) override {
            // Touching at the start: the sphere began inside it.
            if (r.m_hitFraction <= 0) return m_closestHitFraction;
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestConvexResultCallback::addSingleResult(r, normal_in_world);
        }
    } cb(from.getOrigin(), to.getOrigin());
    cb.static_only = static_only;
    cb.m_collisionFilterMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::SensorTrigger;
    world_->convexSweepTest(&sphere, from, to, cb);
    return cb.hasHit() && fill_hit(cb.m_hitCollisionObject, cb.child, cb.m_hitPointWorld, cb.m_hitNormalWorld,
                                   float(cb.m_closestHitFraction) * max_distance, hit);
}

std::vector<Collider*> PhysicsWorld::overlap_sphere(const Vec3& center, float radius, bool include_triggers) {
    sync();
    std::vector<Collider*> out;
    if (radius <= 0) return out;
    btSphereShape sphere(radius);
    // The probe is never added to the world; contactTest only measures others against it, so both
    // it and its shape can live on the stack.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), to_bt(center)));
    struct Callback : btCollisionWorld::ContactResultCallback {
        PhysicsWorld* self = nullptr;
        const btCollisionObject* probe = nullptr;
        std::vector<Collider*>* out = nullptr;
        bool triggers = false;
        btScalar addSingleResult(btManifoldPoint& pt, const btCollisionObjectWrapper* a, int, int ia,
                                 const btCollisionObjectWrapper* b, int, int ib) override {
            const bool a_is_probe = a->getCollisionObject() == probe;
            const btCollisionObjectWrapper* other = a_is_probe ? b : a;
            const int index = a_is_probe ? ib : ia;
            Collider* c = self->collider_of(other->getCollisionObject(), index);
            // Bullet also reports points for surfaces slightly apart, hence the distance test; a
            // negative distance means the two overlap.
            if (c && (triggers || !c->is_trigger) && pt.getDistance() <= kTouching) out->push_back(c);
            return 0;
        }
    } cb;
    cb.self = this;
    cb.probe = &probe;
    cb.out = &out;
    cb.triggers = include_triggers;
    world_->contactTest(&probe, cb);
    // A collider with several contact points is listed several times. Sorting by object slot and
    // then collider slot puts the repeats side by side for unique, and makes the result
    // independent of the order Bullet visits things.
    std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) {
        if (a->object().slot_id().index != b->object().slot_id().index)
            return a->object().slot_id().index < b->object().slot_id().index;
        return a->slot_id().index < b->slot_id().index;
    });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace physics
