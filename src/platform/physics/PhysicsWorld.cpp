/*
 * Keeps a Bullet world in step with the engine's PhysicsBody, Collider and Joint components.
 * Adding a component only records it and sets pending_; sync() later builds colliders, then
 * bodies, then joints, because each stage relies on the one before. A fixed step syncs, copies
 * object poses and forces into Bullet, steps it, writes the poses back and then delivers contact
 * events. Bullet holds raw pointers to shapes, bodies and constraints owned by the state records
 * here, so things must leave its world before they are freed.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cstring>

#include "platform/engine/Contacts.h"
#include "platform/engine/Hash.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"

namespace physics {

namespace {

constexpr float kGravity = -9.81f;

// The index fills the high half, so keys sort by slot index first: index 2, generation 5 gives
// 0x0000000200000005. The same index with another generation is a different key.
std::uint64_t key_of(engine::SlotId id) {
    return (std::uint64_t(id.index) << 32) | id.generation;
}

Collider* collider_from(const btCollisionShape* shape) {
    return shape ? static_cast<Collider*>(shape->getUserPointer()) : nullptr;
}

// A disabled or inactive body counts as none, so its colliders then stand in the static world.
bool is_static_collider(const Collider& c) {
    PhysicsBody* b = c.attached_body();
    return !b || !b->is_active_and_enabled();
}

// Builds the Bullet shape at the object's world scale, with sizes made positive so that a mirrored
// object still gets a usable shape. Returns null after logging bad data, and for a collider type
// not handled below, so callers must check. Heightfield and mesh shapes keep pointers into `s`,
// whose arrays must outlive the shape.
std::unique_ptr<btCollisionShape> make_shape(Collider& c, ColliderState& s) {
    const Vec3 sc = world_scale(c.object());
    const btVector3 scale(std::abs(sc.x), std::abs(sc.y), std::abs(sc.z));
    if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
        // Bullet takes half sizes: a size of (2, 1, 4) at scale 1 gives (1, 0.5, 2).
        const btVector3 half = to_bt(box->size) * 0.5f * scale;
        return std::make_unique<btBoxShape>(half.absolute());
    }
    // A sphere cannot be stretched, so the largest axis scale wins: radius 0.5 at scale (1, 3, 2)
    // gives 1.5.
    if (auto* sphere = dynamic_cast<SphereCollider*>(&c))
        return std::make_unique<btSphereShape>(sphere->radius * std::max({scale.x(), scale.y(), scale.z()}));
    if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
        const float r = cap->radius * std::max(scale.x(), scale.z());
        // Bullet's capsule height is only the straight part between the cap centres. At scale 1,
        // height 2 with radius 0.5 gives 1; height 0.8 would give -0.2, which is clamped to 0 and
        // leaves a ball.
        const float h = std::max(0.0f, cap->height * float(scale[cap->direction]) - 2 * r);
        if (cap->direction == 0) return std::make_unique<btCapsuleShapeX>(r, h);
        if (cap->direction == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
        return std::make_unique<btCapsuleShape>(r, h);
    }
    if (auto* hf = dynamic_cast<HeightfieldCollider*>(&c)) {
        // Bullet reads columns × rows heights with no bounds check, so the count must match
        // exactly. It also means that minmax_element below has something to look at.
        if (hf->columns < 2 || hf->rows < 2 || int(hf->heights.size()) != hf->columns * hf->rows) {
            engine::log_error("HeightfieldCollider on \"" + c.object().path() +
                              "\": needs columns × rows = " + std::to_string(hf->columns * hf->rows) +
                              " heights, has " + std::to_string(hf->heights.size()) + "; no collider made");
            return nullptr;
        }
        // Bullet keeps the pointer and does not copy the heights. The shape therefore reads this
        // copy, and later edits to the collider's own heights show only after a rebuild.
        s.height_data = hf->heights;
        const auto [lo, hi] = std::minmax_element(s.height_data.begin(), s.height_data.end());
        auto shape = std::make_unique<btHeightfieldTerrainShape>(hf->columns, hf->rows, s.height_data.data(),
                                                                 1.0f, *lo, *hi, 1, PHY_FLOAT, false);
        // Bullet sets the samples one unit apart; this spreads them by cell_size along x and z and
        // leaves the heights to the object's scale.
        shape->setLocalScaling(btVector3(hf->cell_size, 1, hf->cell_size) * scale);
        return shape;
    }
    if (dynamic_cast<MeshCollider*>(&c)) {
        auto* filter = c.object().get_component<engine::MeshFilter>();
        const engine::Mesh* mesh = filter ? filter->current_mesh().get() : nullptr;
        if (!mesh || mesh->triangles.size() < 3) {
            engine::log_error("MeshCollider on \"" + c.object().path() +
                              "\": no MeshFilter with triangles; no collider made");
            return nullptr;
        }
        // The scale is baked into the copied vertices, so the mesh shape needs no scaling of its
        // own.
        for (const Vec3& v : mesh->vertices) {
            s.vertex_data.push_back(v.x * float(scale.x()));
            s.vertex_data.push_back(v.y * float(scale.y()));
            s.vertex_data.push_back(v.z * float(scale.z()));
        }
        // Bullet looks vertices up by index without checking, so a bad index must be caught before
        // the shape is made. Returning here leaves the arrays part filled; unbuild_collider
        // empties them before the next build.
        for (int i : mesh->triangles) {
            if (i < 0 || i >= int(mesh->vertices.size())) {
                engine::log_error("MeshCollider on \"" + c.object().path() + "\": triangle index " +
                                  std::to_string(i) + " out of range; no collider made");
                return nullptr;
            }
            s.index_data.push_back(i);
        }
        // The division drops one or two leftover indices: 7 indices make 2 triangles.
        s.triangles = std::make_unique<btTriangleIndexVertexArray>(
            int(s.index_data.size() / 3), s.index_data.data(), 3 * int(sizeof(int)),
            int(mesh->vertices.size()), s.vertex_data.data(), 3 * int(sizeof(float)));
        return std::make_unique<btBvhTriangleMeshShape>(s.triangles.get(), true);
    }
    return nullptr;
}

// The shape's pose relative to its object: the collider's centre (and a heightfield's mid height).
btTransform shape_offset(const Collider& c) {
    // The scale keeps its sign here, unlike in make_shape, so that on a mirrored axis the centre
    // moves to the other side.
    const Vec3 sc = world_scale(c.object());
    btVector3 off(c.center.x * sc.x, c.center.y * sc.y, c.center.z * sc.z);
    if (auto* hf = dynamic_cast<const HeightfieldCollider*>(&c); hf && !hf->heights.empty()) {
        const auto [lo, hi] = std::minmax_element(hf->heights.begin(), hf->heights.end());
        // Bullet centres a heightfield on the middle of its height range. Heights from 2 to 10
        // give a shape reaching from -4 to 4, and the 6 added here puts it back at 2 to 10.
        off += btVector3(0, (*lo + *hi) * 0.5f * sc.y, 0);
    }
    return btTransform(btQuaternion::getIdentity(), off);
}

// The static world (most of a level's colliders) never moves once built. It stands in the
// broadphase only, outside the world's list of objects, so that the walks a step makes over that
// list (bounds, islands, activation, kinematic state) meet only what can move; rays, contact
// tests and pairs go through the broadphase and meet it as before. These two do what
// addCollisionObject and removeCollisionObject do, less the list.
void add_static_world(btCollisionWorld& world, btCollisionObject& o, int group, int mask) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    // The handle kept on the object is how later bounds updates and remove_static_world find its
    // proxy.
    o.setBroadphaseHandle(world.getBroadphase()->createProxy(lo, hi, o.getCollisionShape()->getShapeType(),
                                                             &o, group, mask, world.getDispatcher()));
}

void remove_static_world(btCollisionWorld& world, btCollisionObject& o) {
    if (btBroadphaseProxy* bp = o.getBroadphaseHandle()) {
        // The pairs go first, as they and their cached contacts would otherwise refer to a
        // destroyed proxy. Clearing the handle afterwards makes a second call do nothing.
        world.getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(bp, world.getDispatcher());
        world.getBroadphase()->destroyProxy(bp, world.getDispatcher());
        o.setBroadphaseHandle(nullptr);
    }
}

// RayWalk::process also uses StartsInside to mean that the answer is left to Bullet.
enum class BoxRay { Misses, Enters, StartsInside };
constexpr btScalar kRaySkin = btScalar(0.01);

// Where the segment from `from` to `to` (in the box's frame) first enters a box of half size
// `half`, as a fraction of its length, with the face's outward normal.
BoxRay enter_box(const btVector3& from, const btVector3& to, const btVector3& half, btScalar& fraction,
                 btVector3& normal) {
    const btVector3 d = to - from;
    // lo and hi bound the part of the segment inside every slab so far. From (-3, 0, 0) to (1, 0,
    // 0) with half size 1, x gives t0 = 2/4 = 0.5 and t1 = 4/4 = 1, while y and z are parallel and
    // inside, so the box is entered at 0.5 with normal (-1, 0, 0). As lo starts at 0, a box behind
    // the start ends with lo > hi and is missed.
    btScalar lo = 0, hi = 1;
    int axis = -1;
    btScalar side = 0;
    for (int a = 0; a < 3; ++a) {
        // Nearly parallel to this pair of faces: there is no useful crossing to divide for, and
        // the start alone tells whether the segment lies between them.
        if (std::abs(d[a]) < btScalar(1e-12)) {
            if (from[a] < -half[a] || from[a] > half[a]) return BoxRay::Misses;
            continue;
        }
        btScalar t0 = (-half[a] - from[a]) / d[a], t1 = (half[a] - from[a]) / d[a];
        btScalar s = -1;
        // Travelling towards negative, the segment meets the positive face first, so the normal
        // points that way.
        if (t0 > t1) std::swap(t0, t1), s = 1;
        if (t0 > lo) lo = t0, axis = a, side = s;
        hi = std::min(hi, t1);
        if (lo > hi) return BoxRay::Misses;
    }
    // No face was crossed after the start, so the start is already inside. As with a miss,
    // fraction and normal are left as they were.
    if (axis < 0) return BoxRay::StartsInside;
    fraction = lo;
    normal.setZero();
    normal[axis] = side;
    return BoxRay::Enters;
}

// A ray's walk of the broadphase that meets boxes (most of a level's colliders) with a slab test
// rather than Bullet's general convex cast; every other shape goes the usual way.
struct RayWalk : btBroadphaseRayCallback {
    const btCollisionWorld& world;
    btVector3 from, to;
    btTransform from_pose, to_pose;
    btCollisionWorld::RayResultCallback& result;

    RayWalk(const btCollisionWorld& w, const btVector3& f, const btVector3& t,
            btCollisionWorld::RayResultCallback& r)
        : world(w), from(f), to(t), result(r) {
        from_pose.setIdentity();
        from_pose.setOrigin(f);
        to_pose.setIdentity();
        to_pose.setOrigin(t);
        // Bullet's tree walk tests its nodes with the inverse direction, the signs and
        // m_lambda_max, which is the segment's length along the unit direction: from x = 0 to x =
        // -5 gives sign 1 and length 5. The two ends must differ, since normalizing divides by the
        // length.
        btVector3 dir = t - f;
        dir.normalize();
        for (int a = 0; a < 3; ++a) {
            m_rayDirectionInverse[a] =
                dir[a] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[a];
            m_signs[a] = m_rayDirectionInverse[a] < 0;
        }
        m_lambda_max = dir.dot(t - f);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing can be nearer than a hit at the very start.
        if (result.m_closestHitFraction == btScalar(0)) return false;
        if (!result.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return true;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const btCollisionShape* shape = o->getCollisionShape();
        btScalar fraction = 1;
        btVector3 normal;
        BoxRay box = BoxRay::StartsInside;
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            // In the box's own frame its faces line up with the axes. Turning and moving the
            // segment does not change fractions along it, so they compare directly with those
            // Bullet reports.
            const btTransform inv = o->getWorldTransform().inverse();
            const btVector3 a = inv * from, b = inv * to;
            const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            // Bullet's cast may count a ray that passes within a centimetre as touching: a ray that
            // clearly misses or clearly enters is answered here (exactly), one that grazes the
            // surface, as one from inside, by Bullet.
            const btVector3 skin(kRaySkin, kRaySkin, kRaySkin);
            // With half size 0.5 the outer box is 0.51 and the inner one 0.49. A ray passing 0.6
            // from the centre along a face's axis misses; one at 0.505 enters only the outer box
            // and goes to Bullet; one at 0.3 enters both and is measured against the true box.
            box = enter_box(a, b, half + skin, fraction, normal);
            btScalar inner = 1;
            btVector3 face;
            // absolute() keeps the inner half size positive when the box is thinner than the skin.
            if (box == BoxRay::Enters &&
                enter_box(a, b, (half - skin).absolute(), inner, face) != BoxRay::Enters)
                box = BoxRay::StartsInside;
            if (box == BoxRay::Enters) enter_box(a, b, half, fraction, normal);
        }
        if (box == BoxRay::StartsInside) {  // and grazing rays and every other shape: Bullet's answer
            // This reports to `result` itself and takes account of the nearest fraction found so
            // far, so there is nothing left to add.
            btCollisionWorld::rayTestSingle(from_pose, to_pose, const_cast<btCollisionObject*>(o), shape,
                                            o->getWorldTransform(), result);
            return true;
        }
        if (box == BoxRay::Misses || fraction >= result.m_closestHitFraction) return true;
        // No shape info is passed, because a box met here is the whole object: a body's boxes sit
        // inside a compound, which takes the branch above. The collider then comes from the
        // object's user pointer. The normal is turned into world space, which the `true` below
        // declares.
        btCollisionWorld::LocalRayResult hit(o, nullptr, o->getWorldTransform().getBasis() * normal,
                                             fraction);
        result.addSingleResult(hit, true);
        return true;
    }
};

class RayWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    // Overrides Bullet's virtual rayTest, so PhysicsWorld::raycast gets the box shortcut through
    // world_. Sphere sweeps and contact tests keep Bullet's own code.
    void rayTest(const btVector3& from, const btVector3& to, RayResultCallback& result) const override {
        RayWalk walk(*this, from, to, result);
        m_broadphasePairCache->rayTest(from, to, walk);
    }
};

}  // namespace

// Scale is left out because Bullet's transforms are rigid; make_shape and shape_offset bring it in
// instead.
btTransform world_pose(const engine::SceneObject& object) {
    Vec3 p;
    Quat q;
    object.world_pose(p, q);
    return btTransform(to_bt(q), to_bt(p));
}

Vec3 world_scale(const engine::SceneObject& object) {
    // Multiplies axis by axis up the parents: (3, 1, 1) under (2, 1, 1) gives (6, 1, 1). Rotations
    // between the levels are not taken into account.
    Vec3 s{1, 1, 1};
    for (const engine::SceneObject* o = &object; o; o = o->parent()) {
        const Vec3& l = o->local_scale();
        s = {s.x * l.x, s.y * l.y, s.z * l.z};
    }
    return s;
}

// ---- world ---------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<RayWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get())) {
    world_->setGravity(btVector3(0, kGravity, 0));
    // Sleeping bodies keep their bounds until something wakes them.
    world_->setForceUpdateAllAabbs(false);
}

// Constraints point at bodies, so joints go first, then colliders, then bodies. The members are
// then destroyed in reverse order of declaration, so world_ must stay declared after the config,
// dispatcher, broadphase and solver it points to.
PhysicsWorld::~PhysicsWorld() {
    for (auto& [k, j] : joints_) unbuild_joint(*j);
    for (auto& [k, c] : colliders_) unbuild_collider(*c);
    for (auto& [k, b] : bodies_)
        if (b->in_world) world_->removeRigidBody(b->body.get());
}

// Gives null when no engine is running or no world exists yet; use get() to have one made.
PhysicsWorld* PhysicsWorld::find() {
    engine::Engine* e = engine::Engine::current();
    return e ? e->find_system<PhysicsWorld>() : nullptr;
}

// Makes the world on first use and hands its ownership to the engine. Null only when there is no
// current engine or adopt_system returns null.
PhysicsWorld* PhysicsWorld::get() {
    engine::Engine* e = engine::Engine::current();
    if (!e) return nullptr;
    if (auto* w = e->find_system<PhysicsWorld>()) return w;
    return static_cast<PhysicsWorld*>(e->adopt_system(std::make_unique<PhysicsWorld>()));
}

// pre_step and remove_body walk a copy of this list, so a listener may be removed from inside a
// callback without upsetting their loops.
void PhysicsWorld::remove_listener(StepListener* l) {
    std::erase(listeners_, l);
}

void PhysicsWorld::add_body(PhysicsBody& b) {
    auto& s = bodies_[key_of(b.slot_id())];
    if (!s) s = std::make_unique<BodyState>();
    s->owner = &b;
    // A body that is already known keeps its state and is only rebuilt.
    s->dirty = true;
    b.state_.ptr = s.get();
    // Colliders below it that stood alone become part of it.
    for (Collider* c : b.object().get_components_in_children<Collider>(false)) {
        // Colliders already part of a body are left alone. Triggers never record a body in their
        // state, so they are queued too, and their collision mask is chosen again now that they
        // have one.
        if (c->state() && !c->state()->body) pending_colliders_.insert(key_of(c->slot_id()));
    }
    pending_ = true;
}

void PhysicsWorld::remove_body(PhysicsBody& b) {
    const auto it = bodies_.find(key_of(b.slot_id()));
    if (it == bodies_.end()) return;
    BodyState& s = *it->second;
    // Listeners hear of it while the btRigidBody still exists, so they can let go of whatever they
    // hold on it.
    if (s.body)
        for (StepListener* l : std::vector<StepListener*>(listeners_)) l->body_removed(*s.body);
    for (auto& [k, j] : joints_) unbuild_joint(*j);  // rebuilt on the next step without this body
    // unbuild_collider writes to the BodyState, so this has to come before the erase below. The
    // second test catches the body's triggers, which have objects of their own. All are queued,
    // and the next sync decides afresh where each belongs.
    for (auto& [k, c] : colliders_) {
        if (c->body == &s || (c->object && c->owner->attached_body() == &b)) {
            unbuild_collider(*c);
            pending_colliders_.insert(k);
        }
    }
    // Bullet must drop its raw pointer before the erase frees the body.
    if (s.in_world) world_->removeRigidBody(s.body.get());
    b.state_.ptr = nullptr;
    bodies_.erase(it);
    pending_ = true;
}

void PhysicsWorld::add_collider(Collider& c) {
    auto& s = colliders_[key_of(c.slot_id())];
    if (!s) s = std::make_unique<ColliderState>();
    s->owner = &c;
    c.state_.ptr = s.get();
    // Adding a known collider again keeps its state and queues a rebuild, which starts by taking
    // the old shape down.
    pending_colliders_.insert(key_of(c.slot_id()));
    pending_ = true;
}

void PhysicsWorld::remove_collider(Collider& c) {
    const auto it = colliders_.find(key_of(c.slot_id()));
    if (it == colliders_.end()) return;
    // A forgotten pair cannot turn up as missing in the next comparison, so removing a collider
    // sends no TriggerExit for the pairs it was in.
    forget_pairs(c);
    unbuild_collider(*it->second);
    c.state_.ptr = nullptr;
    // The key is read through `it`, so this must come before the erase.
    pending_colliders_.erase(it->first);
    colliders_.erase(it);
}

void PhysicsWorld::add_joint(Joint& j) {
    auto& s = joints_[key_of(j.slot_id())];
    if (!s) s = std::make_unique<JointState>();
    s->owner = &j;
    j.state_.ptr = s.get();
    // sync builds only joints whose `built` is false; one added again while built keeps its
    // constraint.
    pending_ = true;
}

void PhysicsWorld::remove_joint(Joint& j) {
    const auto it = joints_.find(key_of(j.slot_id()));
    if (it == joints_.end()) return;
    unbuild_joint(*it->second);
    j.state_.ptr = nullptr;
    joints_.erase(it);
}

// Syncs first, so a body just added already has its btRigidBody; null if the body has no state.
// Rebuilds reuse the same btRigidBody, so the pointer holds until remove_body.
btRigidBody* PhysicsWorld::rigid_body(PhysicsBody& b) {
    sync();
    BodyState* s = b.state();
    return s ? s->body.get() : nullptr;
}

void PhysicsWorld::forget_pairs(const Collider& c) {
    const std::uint64_t k = key_of(c.slot_id());
    for (auto* pairs : {&triggers_, &touching_})
        std::erase_if(*pairs, [k](const Contact& e) { return e.key.a == k || e.key.b == k; });
}

void PhysicsWorld::unbuild_collider(ColliderState& s) {
    // pre_step uses the object of every entry in standalone_triggers_ without checking it, so the
    // entry must go together with the object. The key is read from the owner, which therefore has
    // to be alive still.
    if (s.object) {
        standalone_triggers_.erase(key_of(s.owner->slot_id()));
        if (s.static_world)
            remove_static_world(*world_, *s.object);
        else
            world_->removeCollisionObject(s.object.get());
        // Bodies resting on it would sleep on in the air.
        for (auto& [k, b] : bodies_)
            if (b->body) b->body->activate(true);
    }
    // The body's compound goes on pointing at the shape freed below. The dirty mark, with
    // pending_, makes the next sync give the body a new compound before the world is used again.
    if (s.body) s.body->dirty = true;
    // Freed from the outside in: the object points at the shape, the shape at the triangle array,
    // and that at the vertex and index data.
    s.object.reset();
    s.static_world = false;
    s.shape.reset();
    s.triangles.reset();
    s.vertex_data.clear();
    s.index_data.clear();
    s.height_data.clear();
    s.body = nullptr;
    s.built = false;
    pending_ = true;
}

// A collider ends up in one of two places. A trigger, or a collider with no active body, gets a
// btCollisionObject of its own; any other is only noted against its body, whose compound
// build_body fills later. Unbuilding first means the same call serves for a first build and for a
// rebuild.
void PhysicsWorld::build_collider(ColliderState& s) {
    Collider& c = *s.owner;
    unbuild_collider(s);
    s.built = true;
    PhysicsBody* body = c.attached_body();
    const bool standalone = c.is_trigger || is_static_collider(c);
    if (!standalone) {
        if (dynamic_cast<MeshCollider*>(&c)) {
            engine::log_error("MeshCollider on \"" + c.object().path() +
                              "\": a mesh collider is static only; it is ignored under a PhysicsBody");
            return;
        }
        // The state is null if the body has not been added yet; add_body then finds this collider
        // without a body and queues it again.
        s.body = body->state();
        if (s.body) s.body->dirty = true;
        return;
    }
    s.shape = make_shape(c, s);
    if (!s.shape) return;
    s.shape->setUserPointer(&c);
    s.object = std::make_unique<btCollisionObject>();
    s.object->setCollisionShape(s.shape.get());
    s.object->setWorldTransform(world_pose(c.object()) * shape_offset(c));
    s.object->setFriction(c.friction);
    s.object->setRestitution(c.bounciness);
    s.object->setUserPointer(&c);
    int flags = s.object->getCollisionFlags();
    // Static colliders have a group of their own (kinematic bodies keep Bullet's StaticFilter),
    // so that a trigger of no body can leave them out: pairing it with the static world (a sea
    // volume over the terrain) would cost a deep-penetration test per triangle every step and
    // could never report anything.
    constexpr int kStaticWorld = 64;
    // 64 is the first bit that Bullet's own groups leave free. Two objects pair only if each one's
    // mask accepts the other's group, so static colliders meet neither each other nor kinematic
    // bodies.
    int group = kStaticWorld;
    int mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter ^ kStaticWorld;
    if (c.is_trigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        // A trigger follows its object each step, so it is moved like a kinematic object.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        group = btBroadphaseProxy::SensorTrigger;
        // Triggers do not meet one another.
        mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::SensorTrigger;
        if (!body) mask ^= kStaticWorld;
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    s.object->setCollisionFlags(flags);
    s.static_world = !c.is_trigger;
    if (s.static_world) {
        add_static_world(*world_, *s.object, group, mask);
        // Asleep, so a body that has come to rest on it drops out of the step: Bullet leaves a
        // pair alone only while both sides sleep. A static object is never woken.
        s.object->setActivationState(ISLAND_SLEEPING);
    } else
        world_->addCollisionObject(s.object.get(), group, mask);
    // Entered only once the object exists, which pre_step counts on.
    if (c.is_trigger) standalone_triggers_[key_of(c.slot_id())] = &s;
    // The bounds a step would give it (with the contact margin), once: steps do not see the static world.
    world_->updateSingleAabb(s.object.get());
}

// Makes the body, or remakes it around a fresh compound of its colliders. It leaves the world
// first and rejoins near the end, because Bullet picks the collision group from the body's flags
// when it is added. The same btRigidBody is kept, so constraints and pointers from rigid_body
// still refer to it, and the velocities read here are put back at the end.
void PhysicsWorld::build_body(BodyState& s) {
    PhysicsBody& b = *s.owner;
    const btVector3 lin = s.body ? s.body->getLinearVelocity() : btVector3(0, 0, 0);
    const btVector3 ang = s.body ? s.body->getAngularVelocity() : btVector3(0, 0, 0);
    if (s.in_world) world_->removeRigidBody(s.body.get());
    s.in_world = false;
    auto shape = std::make_unique<btCompoundShape>(true, 0);
    const btTransform com(btQuaternion::getIdentity(), to_bt(b.center_of_mass));
    const btTransform pose = world_pose(b.object());
    // Bullet's body origin is the centre of mass, so the children are placed relative to that.
    // With a centre of mass of (0, 1, 0), a collider at the object's origin goes to (0, -1, 0).
    const btTransform inv = (pose * com).inverse();
    for (auto& [k, c] : colliders_) {
        if (c->body != &s) continue;
        c->shape = make_shape(*c->owner, *c);
        if (!c->shape) continue;
        c->shape->setUserPointer(c->owner);
        shape->addChildShape(inv * world_pose(c->owner->object()) * shape_offset(*c->owner), c->shape.get());
    }
    // Bullet treats mass 0 as immovable. That suits a kinematic body, while the lower limit keeps
    // a dynamic one with mass 0 from turning into one.
    const float mass = b.is_kinematic ? 0.0f : std::max(b.mass, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (mass > 0 && shape->getNumChildShapes() > 0) shape->calculateLocalInertia(mass, inertia);
    // Without colliders the inertia would be zero, which Bullet takes to mean that the body cannot
    // turn. Mass 10 gives 1 on each axis.
    if (shape->getNumChildShapes() == 0) inertia = btVector3(1, 1, 1) * mass * 0.1f;
    if (!s.body) {
        s.motion = std::make_unique<btDefaultMotionState>(pose * com);
        btRigidBody::btRigidBodyConstructionInfo info(mass, s.motion.get(), shape.get(), inertia);
        s.body = std::make_unique<btRigidBody>(info);
    } else {
        s.body->setCollisionShape(shape.get());
        s.body->setMassProps(mass, inertia);
        s.body->setWorldTransform(pose * com);
        s.motion->setWorldTransform(pose * com);
    }
    // The previous compound is freed here, after the body has been pointed at the new one.
    s.shape = std::move(shape);
    // The null pointer is what sends collider_of and fill_hit on to the compound's children.
    s.body->setUserPointer(nullptr);
    // post_step applies drag itself, so Bullet's damping stays off.
    s.body->setDamping(0, 0);
    s.body->setAngularFactor(
        btVector3(b.freeze_rotation_x ? 0 : 1, b.freeze_rotation_y ? 0 : 1, b.freeze_rotation_z ? 0 : 1));
    int flags = s.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (b.is_kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // Bullet skips sleeping kinematic bodies when it reads their motion states, so one that
        // slept would stop following its object.
        s.body->setActivationState(DISABLE_DEACTIVATION);
    }
    s.body->setCollisionFlags(flags);
    world_->addRigidBody(s.body.get());
    // Has to follow addRigidBody, which gives a dynamic body the world's gravity.
    s.body->setGravity(b.use_gravity ? btVector3(0, kGravity, 0) : btVector3(0, 0, 0));
    if (!b.is_kinematic) {
        s.body->setLinearVelocity(lin);
        s.body->setAngularVelocity(ang);
    }
    s.in_world = true;
    // Recorded so that the next pre_step does not take this pose for a move by game code.
    s.written = pose;
    s.dirty = false;
}

// Bullet lets go of the constraint before it is freed. With `built` cleared, the next sync makes
// it again from the poses of that moment.
void PhysicsWorld::unbuild_joint(JointState& s) {
    if (s.constraint) world_->removeConstraint(s.constraint.get());
    s.constraint.reset();
    s.built = false;
    pending_ = true;
}

void PhysicsWorld::build_joint(JointState& s) {
    Joint& j = *s.owner;
    // Set before the checks, so a joint that cannot be built is logged once and not at every sync.
    s.built = true;
    // Spring joints act through forces each step; the others are solver constraints.
    if (dynamic_cast<SpringJoint*>(&j)) return;
    PhysicsBody* mine = j.object().get_component<PhysicsBody>();
    if (!mine || !mine->state() || !mine->state()->body) {
        engine::log_error(j.type_name() + " on \"" + j.object().path() +
                          "\": needs a PhysicsBody on its object");
        return;
    }
    btRigidBody& a = *mine->state()->body;
    PhysicsBody* other = j.connected_body.get();
    btRigidBody* b = other && other->state() ? other->state()->body.get() : nullptr;
    const btTransform com_a(btQuaternion::getIdentity(), to_bt(mine->center_of_mass));
    // Pivots are measured from the centre of mass: anchor (0, 1, 0) with a centre of mass of (0,
    // 0.25, 0) gives (0, 0.75, 0).
    const btVector3 pivot_a = com_a.inverse() * to_bt(j.anchor);
    // The connected anchor in the other body's frame (or the world), where this anchor is now.
    const btVector3 world_anchor = a.getWorldTransform() * pivot_a;
    // Taken from the present poses, so the constraint starts with no gap to close. Without a
    // second body the joint holds to a fixed point in the world.
    const btVector3 pivot_b = b ? b->getWorldTransform().inverse() * world_anchor : world_anchor;
    if (auto* hinge = dynamic_cast<HingeJoint*>(&j)) {
        const btVector3 axis_a = to_bt(hinge->axis).normalized();
        // Going through world space gives both bodies the same axis as they stand now.
        const btVector3 axis_world = a.getWorldTransform().getBasis() * axis_a;
        btHingeConstraint* h =
            b ? new btHingeConstraint(a, *b, pivot_a, pivot_b, axis_a,
                                      b->getWorldTransform().getBasis().inverse() * axis_world)
              : new btHingeConstraint(a, pivot_a, axis_a);
        // The limits are in degrees on the component and in radians in Bullet: 90 becomes about
        // 1.571.
        if (hinge->use_limits) h->setLimit(btRadians(hinge->min_angle), btRadians(hinge->max_angle));
        s.constraint.reset(h);
    } else {
        btTransform fa = btTransform::getIdentity();
        fa.setOrigin(pivot_a);
        // Both frames describe the same place in the world at this moment, so the bodies are
        // locked as they now stand.
        btTransform fb =
            b ? b->getWorldTransform().inverse() * a.getWorldTransform() * fa : a.getWorldTransform() * fa;
        s.constraint.reset(b ? new btFixedConstraint(a, *b, fa, fb)
                             : new btFixedConstraint(a, btTypedConstraint::getFixedBody(), fa, fb));
    }
    // Bullet compares an impulse, which is force times step length: a force of 500 over a step of
    // 0.02 gives 10. Zero or less sets no threshold, and the joint does not break.
    if (j.break_force > 0)
        s.constraint->setBreakingImpulseThreshold(j.break_force * float(engine::Engine::kFixedStep));
    // The `true` turns off collisions between the two joined bodies.
    world_->addConstraint(s.constraint.get(), true);
}

void PhysicsWorld::sync() {
    if (!pending_) return;
    pending_ = false;
    // Taken out first so that building cannot alter the set being walked. The keys are looked up
    // again below, and any without a collider are passed over.
    const std::set<std::uint64_t> pending = std::move(pending_colliders_);
    pending_colliders_.clear();
    for (std::uint64_t k : pending)
        if (auto it = colliders_.find(k); it != colliders_.end()) build_collider(*it->second);
    // Comes after the colliders, which mark their bodies dirty, and before the joints, which need
    // each btRigidBody to exist.
    for (auto& [k, b] : bodies_)
        if (b->dirty) build_body(*b);
    for (auto& [k, j] : joints_)
        if (!j->built) build_joint(*j);
    // build_collider goes through unbuild_collider, which sets the flag again; left set, it would
    // make the next call walk all the lists for nothing.
    pending_ = false;
}

void PhysicsWorld::pre_step(double dt) {
    // Listeners go first, so that poses and forces they set are picked up by the loop below in
    // this same step.
    for (StepListener* l : std::vector<StepListener*>(listeners_)) l->pre_step(dt);
    for (auto& [k, s] : bodies_) {
        if (!s->body) continue;
        PhysicsBody& b = *s->owner;
        const btTransform com(btQuaternion::getIdentity(), to_bt(b.center_of_mass));
        const btTransform pose = world_pose(b.object());
        // An exact comparison works because post_step stores the pose as the object gives it back,
        // rounding included.
        const bool moved = !(pose.getOrigin() == s->written.getOrigin()) ||
                           !(pose.getRotation() == s->written.getRotation());
        if (b.is_kinematic) {
            // Only the motion state is set. Bullet reads it during the step and works out a
            // velocity from the change, so the moving body pushes what it meets.
            s->motion->setWorldTransform(pose * com);
        } else if (moved) {
            // Game code placed the object: the body goes there.
            s->body->setWorldTransform(pose * com);
            s->motion->setWorldTransform(pose * com);
            s->body->activate(true);
        }
        s->written = pose;
        // Forces gathered since the last step act for one step and are then cleared. The body is
        // woken because Bullet does not move a sleeping one.
        if (!s->force.isZero() || !s->torque.isZero()) {
            s->body->applyCentralForce(s->force);
            s->body->applyTorque(s->torque);
            s->body->activate(true);
            s->force.setZero();
            s->torque.setZero();
        }
    }
    // Spring joints pull their anchors together.
    for (auto& [k, j] : joints_) {
        auto* sp = dynamic_cast<SpringJoint*>(j->owner);
        if (!sp) continue;
        PhysicsBody* mine = sp->object().get_component<PhysicsBody>();
        btRigidBody* a = mine ? rigid_body(*mine) : nullptr;
        if (!a) continue;
        PhysicsBody* other = sp->connected_body.get();
        btRigidBody* b = other ? rigid_body(*other) : nullptr;
        const btVector3 pa = to_bt(sp->object().transform_point(sp->anchor));
        // With no connected body, connected_anchor is already a point in the world.
        const btVector3 pb = other ? to_bt(other->object().transform_point(sp->connected_anchor))
                                   : to_bt(sp->connected_anchor);
        const btVector3 d = pb - pa;
        const float len = float(d.length());
        // The anchors coincide, so there is no direction to pull in.
        if (len < 1e-6f) continue;
        const btVector3 dir = d / len;
        // Between min_distance and max_distance there is no force, damping included. With a
        // maximum of 2, a length of 2.5 and a spring of 100, stretch is 0.5 and the pull 50; with
        // a minimum of 1, a length of 0.6 gives -0.4, and -40 pushes the anchors apart.
        float stretch = 0;
        if (len > sp->max_distance) stretch = len - sp->max_distance;
        if (len < sp->min_distance) stretch = len - sp->min_distance;
        if (stretch == 0) continue;
        const btVector3 va = a->getVelocityInLocalPoint(pa - a->getCenterOfMassPosition());
        const btVector3 vb =
            b ? b->getVelocityInLocalPoint(pb - b->getCenterOfMassPosition()) : btVector3(0, 0, 0);
        // The rate at which the gap grows: positive while the anchors separate, so the damper then
        // adds to the pull and otherwise takes from it.
        const float rel = float((vb - va).dot(dir));
        const btVector3 f = dir * (sp->spring * stretch + sp->damper * rel);
        a->applyForce(f, pa - a->getCenterOfMassPosition());
        a->activate(true);
        if (b) {
            b->applyForce(-f, pb - b->getCenterOfMassPosition());
            b->activate(true);
        }
    }
    // Triggers follow their objects. One that keeps still sleeps, so its bounds are left alone
    // and it meets only what moves (a pair is left alone while both sides sleep).
    for (auto& [k, c] : standalone_triggers_) {
        const btTransform pose = world_pose(c->owner->object()) * shape_offset(*c->owner);
        btCollisionObject& o = *c->object;
        const bool still = pose == o.getWorldTransform();
        if (!still) o.setWorldTransform(pose);
        // Acts only when the state has to change. An awake trigger has its bounds refreshed by the
        // step, so setting its transform above is enough.
        if (still != (o.getActivationState() == ISLAND_SLEEPING))
            o.forceActivationState(still ? ISLAND_SLEEPING : ACTIVE_TAG);
    }
}

void PhysicsWorld::post_step(double dt) {
    for (auto& [k, s] : bodies_) {
        if (!s->body || s->owner->is_kinematic) continue;
        PhysicsBody& b = *s->owner;
        // Dividing, unlike subtracting a share, can never reverse the motion however large the
        // drag: drag 2 over a step of 0.02 divides by 1.04, so 10 becomes about 9.62.
        if (b.drag > 0) s->body->setLinearVelocity(s->body->getLinearVelocity() / btScalar(1 + b.drag * dt));
        if (b.angular_drag > 0)
            s->body->setAngularVelocity(s->body->getAngularVelocity() / btScalar(1 + b.angular_drag * dt));
        // A sleeping body has not moved, so its object is left as it is.
        if (!s->body->isActive()) continue;
        const btTransform com(btQuaternion::getIdentity(), to_bt(b.center_of_mass));
        const btTransform pose = s->body->getWorldTransform() * com.inverse();
        b.object().set_position(from_bt(pose.getOrigin()));
        b.object().set_rotation(from_bt(pose.getRotation()));
        // Read back from the object and not copied from `pose`, since setting and reading a pose
        // can round it, and pre_step would take the difference for a move by game code.
        s->written = world_pose(b.object());
    }
}

// The order matters: whatever is pending is built before Bullet steps, and contacts are delivered
// last, so components told of them see the poses this step produced.
void PhysicsWorld::fixed_step(double dt) {
    sync();
    pre_step(dt);
    // With zero substeps Bullet advances exactly once by dt, without saving up time or
    // interpolating.
    world_->stepSimulation(btScalar(dt), 0, btScalar(dt));
    post_step(dt);
    collect_contacts();
}

Collider* PhysicsWorld::collider_of(const btCollisionObject* object, int child_index) const {
    // Standalone objects answer here, whatever the index. Bodies have a null pointer and go on to
    // the compound, where the index is the child's place; an index out of range, such as -1, gives
    // null.
    if (auto* c = static_cast<Collider*>(object->getUserPointer())) return c;
    const btCollisionShape* shape = object->getCollisionShape();
    if (!shape || !shape->isCompound()) return nullptr;
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (child_index < 0 || child_index >= compound->getNumChildShapes()) return nullptr;
    return collider_from(compound->getChildShape(child_index));
}

namespace {

// The pairs of `now` not in `before` (both sorted by key), in key order.
template <class Entry>
void missing_from(const std::vector<Entry>& now, const std::vector<Entry>& before, std::vector<Entry>& out) {
    // Both lists are walked once, side by side. With `now` holding 1, 3, 5 and `before` holding 1,
    // 4: 1 is matched, 3 comes before 4 and is kept, and 5 is kept because `before` has run out.
    auto j = before.begin();
    for (const Entry& e : now) {
        while (j != before.end() && j->key < e.key) ++j;
        if (j == before.end() || e.key < j->key) out.push_back(e);
    }
}

void deliver_all(const std::vector<PhysicsWorld::Contact>& contacts, engine::ContactMoment moment) {
    // A pair is passed over when either Ref tests false, so object() is called only on colliders
    // that are there.
    for (const auto& p : contacts)
        if (p.a && p.b) engine::deliver_contact(moment, p.a->object(), p.b->object());
}

}  // namespace

// The touching pairs of this step straight from the dispatcher's manifolds (those of sleeping
// bodies keep their last points), sorted by the pair's object ids; what changed since the last
// step is delivered after the lists are in place.
void PhysicsWorld::collect_contacts() {
    now_triggers_.clear();
    now_touching_.clear();
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        // Bullet uses -1 for no index, so -2 cannot match the first point.
        int last0 = -2, last1 = -2;
        for (int p = 0; p < m->getNumContacts(); ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            if (pt.getDistance() > kTouching) continue;
            // This only saves work on neighbouring points; repeats farther apart are removed after
            // the sort.
            if (pt.m_index0 == last0 && pt.m_index1 == last1) continue;  // the same two colliders
            last0 = pt.m_index0, last1 = pt.m_index1;
            Collider* a = collider_of(m->getBody0(), pt.m_index0);
            Collider* b = collider_of(m->getBody1(), pt.m_index1);
            if (!a || !b || a == b) continue;
            // Either collider may come first in a manifold. A fixed order gives a pair the same
            // key at every step, without which it would seem to end and begin again.
            if (a->object().slot_id().index > b->object().slot_id().index ||
                (a->object().slot_id().index == b->object().slot_id().index &&
                 a->slot_id().index > b->slot_id().index))
                std::swap(a, b);
            const PairKey key{a->object().slot_id().index, b->object().slot_id().index, key_of(a->slot_id()),
                              key_of(b->slot_id())};
            // One trigger is enough to make the pair a trigger pair.
            auto& target = (a->is_trigger || b->is_trigger) ? now_triggers_ : now_touching_;
            target.push_back({key, engine::Ref<Collider>(a), engine::Ref<Collider>(b)});
        }
    }
    // One pair can come from several points, such as different triangles of a mesh. The sort
    // brings the repeats together and is also the order missing_from relies on.
    for (auto* list : {&now_triggers_, &now_touching_}) {
        std::sort(list->begin(), list->end(),
                  [](const Contact& x, const Contact& y) { return x.key < y.key; });
        list->erase(std::unique(list->begin(), list->end(),
                                [](const Contact& x, const Contact& y) { return x.key == y.key; }),
                    list->end());
    }
    for (auto* list : {&exits_, &enters_, &hits_}) list->clear();
    // Compares the last step's lists with this step's, so it must come before the swaps. Solid
    // pairs are reported only when they begin touching.
    missing_from(triggers_, now_triggers_, exits_);
    missing_from(now_triggers_, triggers_, enters_);
    missing_from(now_touching_, touching_, hits_);
    // The old lists become the scratch lists of the next step, so their memory is used again.
    triggers_.swap(now_triggers_);
    touching_.swap(now_touching_);
    // What a component does when told (even a step of its own) cannot touch the lists being read.
    std::vector<Contact> exits, enters, hits;
    exits.swap(exits_), enters.swap(enters_), hits.swap(hits_);
    deliver_all(exits, engine::ContactMoment::TriggerExit);
    deliver_all(enters, engine::ContactMoment::TriggerEnter);
    deliver_all(hits, engine::ContactMoment::CollisionEnter);
    // Hands the buffers back so that the next step can reuse their memory.
    exits.swap(exits_), enters.swap(enters_), hits.swap(hits_);
}

// Folds the pose and velocities of each body into one number, for telling whether two runs are in
// the same state. The result depends on the order of bodies_ and on the exact bits, so the
// smallest rounding difference changes it, as does -0.0 in place of 0.0.
std::uint64_t PhysicsWorld::state_hash() {
    sync();
    std::uint64_t h = engine::kFnvStart;
    for (auto& [k, s] : bodies_) {
        if (!s->body) continue;
        const btTransform& t = s->body->getWorldTransform();
        const btVector3 o = t.getOrigin();
        const btQuaternion q = t.getRotation();
        const btVector3 v = s->body->getLinearVelocity(), w = s->body->getAngularVelocity();
        // The components are listed one by one because btVector3 carries a fourth number that is
        // no part of the state and would otherwise reach the hash.
        const btScalar values[] = {o.x(), o.y(), o.z(), q.x(), q.y(), q.z(), q.w(),
                                   v.x(), v.y(), v.z(), w.x(), w.y(), w.z()};
        h = engine::fnv1a(h, values, sizeof values);
    }
    return h;
}

}  // namespace physics
