#pragma once
// The Bullet world behind the physics components. Only platform code includes this header
// (the vehicle kit builds its raycast vehicles on it); game code uses Physics.h.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"

namespace physics {

constexpr float kTouching = 0.001f;  // a contact point this close counts as touching

inline btVector3 to_bt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion to_bt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vec3 from_bt(const btVector3& v) {
    return {float(v.x()), float(v.y()), float(v.z())};
}
inline Quat from_bt(const btQuaternion& q) {
    return {float(q.x()), float(q.y()), float(q.z()), float(q.w())};
}

// World pose and accumulated scale of an object.
btTransform world_pose(const engine::SceneObject& object);
Vec3 world_scale(const engine::SceneObject& object);

struct BodyState {
    PhysicsBody* owner = nullptr;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> shape;
    std::unique_ptr<btDefaultMotionState> motion;
    btVector3 force{0, 0, 0}, torque{0, 0, 0};  // applied in the next step
    btTransform written;                        // the pose last written to the object
    bool dirty = true;                          // the compound needs rebuilding
    bool in_world = false;
};

struct ColliderState {
    Collider* owner = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;  // standalone: static, or a trigger
    BodyState* body = nullptr;                  // solid part of this body's compound
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::vector<float> vertex_data;
    std::vector<int> index_data;
    std::vector<float> height_data;
    bool built = false;
    bool static_world = false;  // `object` is in the broadphase only, not in the world's list
};

struct JointState {
    Joint* owner = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    bool built = false;
};

// Something stepped with the world, before each fixed step (vehicle controllers, floats).
class StepListener {
public:
    virtual ~StepListener() = default;
    virtual void pre_step(double dt) = 0;
    // The body is about to go away (its component was disabled or destroyed).
    virtual void body_removed(btRigidBody& body) {}
};

class PhysicsWorld : public engine::EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The current engine's world, made on first use; nullptr without an engine.
    static PhysicsWorld* get();
    // The current engine's world when it has one.
    static PhysicsWorld* find();

    void fixed_step(double dt) override;
    btDiscreteDynamicsWorld& world() { return *world_; }
    // Builds what was added or changed since the last step (also done before queries).
    void sync();
    // Hash of every body's pose and velocity, in body order.
    std::uint64_t state_hash();
    std::size_t body_count() const { return bodies_.size(); }

    void add_listener(StepListener* l) { listeners_.push_back(l); }
    void remove_listener(StepListener* l);

    // Used by the components.
    void add_body(PhysicsBody& b);
    void remove_body(PhysicsBody& b);
    void add_collider(Collider& c);
    void remove_collider(Collider& c);
    void add_joint(Joint& j);
    void remove_joint(Joint& j);
    btRigidBody* rigid_body(PhysicsBody& b);

    bool raycast(const Vec3& origin, const Vec3& direction, float max_distance, RaycastHit& hit,
                 bool include_triggers);
    bool sphere_cast(const Vec3& origin, float radius, const Vec3& direction, float max_distance,
                     RaycastHit& hit, bool static_only);
    std::vector<Collider*> overlap_sphere(const Vec3& center, float radius, bool include_triggers);

    struct PairKey {
        std::uint64_t object_a, object_b, a, b;  // object ids first, so walks follow them
        friend auto operator<=>(const PairKey&, const PairKey&) = default;
    };
    struct Contact {
        PairKey key;
        engine::Ref<Collider> a, b;
    };

private:
    void build_collider(ColliderState& s);
    void build_body(BodyState& s);
    void build_joint(JointState& s);
    void unbuild_collider(ColliderState& s);
    void unbuild_joint(JointState& s);
    void pre_step(double dt);
    void post_step(double dt);
    void collect_contacts();
    void forget_pairs(const Collider& c);
    Collider* collider_of(const btCollisionObject* object, int child_index) const;
    // A query's hit on `object` (its compound child or triangle `child`) written to `hit`; false
    // when it names no collider.
    bool fill_hit(const btCollisionObject* object, int child, const btVector3& point, const btVector3& normal,
                  float distance, RaycastHit& hit) const;

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    // Keyed by slot index so every walk runs in a repeatable order.
    std::map<std::uint64_t, std::unique_ptr<BodyState>> bodies_;
    std::map<std::uint64_t, std::unique_ptr<ColliderState>> colliders_;
    // The built triggers of no body, moved with their objects each step (the static world is not walked).
    std::map<std::uint64_t, ColliderState*> standalone_triggers_;
    std::map<std::uint64_t, std::unique_ptr<JointState>> joints_;
    std::set<std::uint64_t> pending_colliders_;
    bool pending_ = false;
    std::vector<StepListener*> listeners_;
    // The touching pairs of the last step, by key; the others are this step's scratch lists.
    std::vector<Contact> triggers_, touching_, now_triggers_, now_touching_, exits_, enters_, hits_;
};

}  // namespace physics
