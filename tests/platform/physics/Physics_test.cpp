/*
 * Drives the physics components through a whole engine: a test creates scene objects, adds bodies,
 * colliders or joints, lets simulated time pass, then reads positions, velocities, query results
 * or recorded contacts. The PhysicsTest fixture gives each test its own engine, while
 * contact_heard and simulate build private ones so that two runs can be compared. Contacts are
 * observed by ContactLog components, whose lists are compared whole, so a missing, repeated or
 * misordered call fails. The scene file test at the end steps nothing: it writes a file with wrong
 * collider values and looks for the expected messages among those returned.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Contacts.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/engine/SceneLoader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/Advance.h"
#include "support/FreshRun.h"

using namespace engine;
using testsupport::advance;
using namespace physics;

namespace {

constexpr double kDt = 1.0 / 60.0;

// Records every contact moment as "kind:other".
class ContactLog : public Component {
public:
    // In call order and never cleared, so a comparison late in a test also covers what was heard
    // earlier.
    std::vector<std::string> seen;
    void on_trigger_enter(SceneObject& o) override { seen.push_back("enter:" + o.name()); }
    void on_trigger_exit(SceneObject& o) override { seen.push_back("exit:" + o.name()); }
    void on_collision_enter(SceneObject& o) override { seen.push_back("hit:" + o.name()); }
};

class PhysicsTest : public ::testing::Test {
protected:
    // A slab 1 m thick centred at y = -0.5 has its top at y = 0, which is why a 1 m box comes to
    // rest with its centre at 0.5. A caller passing another size has to keep y at 1 for those
    // numbers to hold.
    SceneObject* ground(Vec3 size = {100, 1, 100}) {
        SceneObject* g = engine_.create_object("Ground");
        g->set_position({0, -0.5f, 0});
        g->add_component<BoxCollider>()->size = size;
        return g;
    }
    // The collider keeps its default size, and the expected heights count on that being a 1 m
    // cube. Everything is set before the next tick, so the body is first stepped with its final
    // mass and place.
    SceneObject* box(const char* name, Vec3 at, float mass = 1) {
        SceneObject* o = engine_.create_object(name);
        o->set_position(at);
        o->add_component<PhysicsBody>()->mass = mass;
        o->add_component<BoxCollider>();
        return o;
    }
    void run(double seconds) { advance(engine_, seconds); }
    Engine engine_;
};

// The box falls 2.5 m before it touches, about 0.7 s, which leaves over 2 s to settle. Height
// alone could be matched by a box passing through 0.5, so the speed has to be near zero as well.
TEST_F(PhysicsTest, BoxDroppedOnPlaneRestsOnItsFace) {
    ground();
    SceneObject* b = box("Box", {0, 3, 0});
    run(3);
    EXPECT_NEAR(b->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(b->get_component<PhysicsBody>()->velocity().length(), 0.0f, 0.05f);
}

TEST_F(PhysicsTest, DragGravityFrozenAxesAndForceModes) {
    SceneObject* a = box("Floating", {0, 10, 0});
    auto* body = a->get_component<PhysicsBody>();
    body->use_gravity = false;
    body->mass = 2;
    body->drag = 1;
    engine_.tick(kDt);  // built
    // A velocity change ignores mass: the 2 kg body gains the full 2 m/s, and it can be read back
    // before any further tick.
    body->add_force({0, 0, 2}, ForceMode::VelocityChange);
    EXPECT_NEAR(body->velocity().z, 2.0f, 1e-5f);
    // The expected 2 / 1.02 ≈ 1.961 holds for exactly one step of 0.02 s. Two steps would give 2 /
    // 1.02² ≈ 1.922, far outside the tolerance.
    engine_.tick(0.02);
    // One step of drag: v / (1 + drag·dt).
    EXPECT_NEAR(body->velocity().z, 2.0f / 1.02f, 1e-4f);
    EXPECT_NEAR(a->position().y, 10.0f, 1e-5f);
    // Clears what drag left over, so the next reading shows the impulse alone: 4 / 2 = 2 m/s.
    body->set_velocity({});
    body->add_force({0, 0, 4}, ForceMode::Impulse);  // 4 N·s on 2 kg
    EXPECT_NEAR(body->velocity().z, 2.0f, 1e-5f);

    SceneObject* spinner = box("Frozen", {5, 10, 0});
    auto* sb = spinner->get_component<PhysicsBody>();
    sb->use_gravity = false;
    sb->freeze_rotation_x = sb->freeze_rotation_z = true;
    engine_.tick(kDt);
    // Pushes all three axes equally, so the spin about y proves that the torque arrived while x
    // and z were held.
    sb->add_torque({5, 5, 5}, ForceMode::Impulse);
    engine_.tick(0.02);
    const Vec3 w = sb->angular_velocity();
    // Compared exactly, not with a tolerance: a frozen axis must take up no spin at all.
    EXPECT_EQ(w.x, 0.0f);
    EXPECT_EQ(w.z, 0.0f);
    EXPECT_GT(std::abs(w.y), 0.1f);
}

// A trigger must call enter and exit once each on the zone, on the collider's object and on the
// body's object above it.
TEST_F(PhysicsTest, TriggerEnterAndExitReachBothSidesOnce) {
    SceneObject* zone = engine_.create_object("Zone");
    zone->set_position({0, 0, 0});
    auto* tc = zone->add_component<BoxCollider>();
    tc->is_trigger = true;
    tc->size = {2, 2, 2};
    auto* zone_log = zone->add_component<ContactLog>();

    // A kinematic mover whose collider sits on a child: both child and body object hear it.
    SceneObject* mover = engine_.create_object("Mover");
    mover->set_position({-5, 0, 0});
    auto* body = mover->add_component<PhysicsBody>();
    body->is_kinematic = true;
    auto* body_log = mover->add_component<ContactLog>();
    SceneObject* hull = engine_.create_object("Hull", mover);
    hull->add_component<BoxCollider>();
    auto* hull_log = hull->add_component<ContactLog>();

    // Moves from x = -5 to 5 in steps of 0.1 m, one per tick. The zone reaches 1 m from its centre
    // and the hull 0.5 m, so they overlap while |x| is below 1.5, roughly from i = 35 to i = 65.
    // Both ends of the path lie well outside, so one enter and one exit are due.
    for (int i = 0; i <= 100; ++i) {
        mover->set_position({-5.0f + i * 0.1f, 0, 0});
        engine_.tick(0.02);
    }
    // The zone is told of the object that carries the collider, the hull, and not of the mover
    // that carries the body.
    const std::vector<std::string> zone_saw{"enter:Hull", "exit:Hull"};
    const std::vector<std::string> mover_saw{"enter:Zone", "exit:Zone"};
    EXPECT_EQ(zone_log->seen, zone_saw);
    EXPECT_EQ(body_log->seen, mover_saw);
    EXPECT_EQ(hull_log->seen, mover_saw);
}

TEST_F(PhysicsTest, DeactivatingInsideATriggerSendsNoExitAndReactivatingEntersAgain) {
    SceneObject* zone = engine_.create_object("Zone");
    auto* tc = zone->add_component<BoxCollider>();
    tc->is_trigger = true;
    tc->size = {4, 4, 4};
    auto* log = zone->add_component<ContactLog>();
    SceneObject* crate = engine_.create_object("Crate");
    auto* b = crate->add_component<PhysicsBody>();
    b->is_kinematic = true;
    crate->add_component<BoxCollider>();
    engine_.tick(0.02);
    // The crate is inside the zone when it goes inactive. The ticks that follow give an exit the
    // chance to appear, and it would show up between the two enters in the expected list.
    crate->set_active(false);
    engine_.tick(0.02);
    engine_.tick(0.02);
    // The crate has not moved, so the second enter comes from the reactivation alone.
    crate->set_active(true);
    engine_.tick(0.02);
    engine_.tick(0.02);
    const std::vector<std::string> want{"enter:Crate", "enter:Crate"};
    EXPECT_EQ(log->seen, want);

    // The crate pointer must not be used after this. The log can still be compared because it
    // stores names, not pointers.
    engine_.destroy(crate);
    engine_.tick(0.02);
    engine_.tick(0.02);
    EXPECT_EQ(log->seen, want);  // destroyed inside: no exit either
}

// The box lands after about 0.55 s and then stays in contact for the rest of the 2 s. Each side
// may hear of that lasting touch only once, and hears the other's name.
TEST_F(PhysicsTest, CollisionEnterOncePerTouch) {
    SceneObject* g = ground();
    auto* glog = g->add_component<ContactLog>();
    SceneObject* b = box("Box", {0, 2, 0});
    auto* blog = b->add_component<ContactLog>();
    run(2);
    EXPECT_EQ(glog->seen, std::vector<std::string>{"hit:Box"});
    EXPECT_EQ(blog->seen, std::vector<std::string>{"hit:Ground"});
}

// What each of the three objects of a contact hears: the target, and a body whose collider
// sits on its child, the hull.
struct Heard {
    // The order of the lists matters: contact_heard and the expected values in the table fill them
    // by position.
    std::vector<std::string> target, body, hull;
    bool operator==(const Heard&) const = default;
};

// The body starts 4 m above the target (a 4 m trigger box or solid ground); when `falls`, it
// falls through or onto it for 3 s, else it floats and `said` is delivered between hull and target.
Heard contact_heard(bool trigger, bool falls, const std::vector<ContactMoment>& said) {
    // A fresh engine for each call, so nothing heard in the real run can leak into the delivered
    // one.
    Engine engine;
    SceneObject* target = engine.create_object("Target");
    auto* tc = target->add_component<BoxCollider>();
    tc->is_trigger = trigger;
    tc->size = trigger ? Vec3{4, 2, 4} : Vec3{100, 1, 100};
    auto* target_log = target->add_component<ContactLog>();
    SceneObject* body = engine.create_object("Body");
    body->set_position({0, 4, 0});
    // Without gravity the hull's underside stays at 3.5 m, above the top of either target (1 m for
    // the trigger, 0.5 m for the ground). No real contact arises, and the logs hold just what is
    // delivered below.
    body->add_component<PhysicsBody>()->use_gravity = falls;
    auto* body_log = body->add_component<ContactLog>();
    SceneObject* hull = engine.create_object("Hull", body);
    hull->add_component<BoxCollider>();
    auto* hull_log = hull->add_component<ContactLog>();
    // Three seconds of free fall cover about 44 m. Leaving the trigger takes a fall of 5.5 m, a
    // little over 1 s, so both enter and exit fit in.
    advance(engine, 3);
    // The hull, which carries the collider, is passed and not the body above it. That the body
    // hears of it too is part of what is checked.
    for (ContactMoment m : said) deliver_contact(m, *hull, *target);
    return {target_log->seen, body_log->seen, hull_log->seen};
}

TEST(Contacts, ADeliveredContactReachesWhatARealOneReaches) {
    using M = ContactMoment;
    const struct {
        const char* name;
        bool trigger;
        std::vector<M> said;
        Heard want;
    } cases[] = {
        {"through a trigger",
         true,
         {M::TriggerEnter, M::TriggerExit},
         {{"enter:Hull", "exit:Hull"}, {"enter:Target", "exit:Target"}, {"enter:Target", "exit:Target"}}},
        {"onto the ground", false, {M::CollisionEnter}, {{"hit:Hull"}, {"hit:Target"}, {"hit:Target"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The physical run is first held against the written lists and then serves as the measure
        // for the delivered run. Comparing just the two runs would also pass if neither heard
        // anything.
        const Heard real = contact_heard(c.trigger, true, {});
        EXPECT_EQ(real.target, c.want.target);
        EXPECT_EQ(real.body, c.want.body);
        EXPECT_EQ(real.hull, c.want.hull);
        EXPECT_TRUE(contact_heard(c.trigger, false, c.said) == real);
    }
}

// Deactivates `victim` when told of a trigger.
class DeactivateOnEnter : public Component {
public:
    // Has to be set before a trigger contact reaches this component, as the callback uses it
    // unchecked.
    SceneObject* victim = nullptr;
    void on_trigger_enter(SceneObject&) override { victim->set_active(false); }
};

// Delivers one contact by hand, with no tick. While A's components are being told, one of them
// deactivates B, and B's turn must then be skipped.
TEST(Contacts, WhatAComponentDeactivatesWhileToldHearsNothing) {
    Engine engine;
    SceneObject* a = engine.create_object("A");
    SceneObject* b = engine.create_object("B");
    auto* a_first = a->add_component<ContactLog>();
    a->add_component<DeactivateOnEnter>()->victim = b;
    // Sits after the deactivating component, to show that A's remaining components are still told
    // once B is off.
    auto* a_last = a->add_component<ContactLog>();
    auto* b_log = b->add_component<ContactLog>();
    deliver_contact(ContactMoment::TriggerEnter, *a, *b);
    EXPECT_EQ(a_first->seen, std::vector<std::string>{"enter:B"});
    EXPECT_EQ(a_last->seen, std::vector<std::string>{"enter:B"});
    EXPECT_TRUE(b_log->seen.empty());
}

// No tick runs before the queries, so they have to find colliders that were added just now.
TEST_F(PhysicsTest, RaycastAndSphereOverlap) {
    ground();
    SceneObject* target = box("Target", {0, 0.5f, 10});
    target->get_component<PhysicsBody>()->is_kinematic = true;
    SceneObject* zone = engine_.create_object("Zone");
    zone->set_position({0, 0.5f, 5});
    zone->add_component<SphereCollider>()->is_trigger = true;

    RaycastHit hit;
    // The target's near face is at z = 10 - 0.5 = 9.5, and its normal points back towards the
    // ray's origin.
    ASSERT_TRUE(raycast({0, 0.5f, 0}, {0, 0, 1}, 50, hit));
    EXPECT_EQ(hit.object, target);  // the trigger on the way is skipped
    EXPECT_NEAR(hit.point.z, 9.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    // The last argument lets triggers count, so the same ray now ends at the nearer zone.
    ASSERT_TRUE(raycast({0, 0.5f, 0}, {0, 0, 1}, 50, hit, true));
    EXPECT_EQ(hit.object, zone);
    EXPECT_FALSE(raycast({0, 0.5f, 0}, {0, 0, 1}, 5, hit));  // too short
    // Straight down beside the target and the zone, so the ground's top at y = 0 is the first
    // thing met.
    ASSERT_TRUE(raycast({3, 10, 3}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.object->name(), "Ground");
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);

    // Keeps the order of the query's result, so the comparisons below fix that order too: Ground
    // comes before Target.
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->object().name());
        return out;
    };
    // Centred in the target with a radius of 1 m, the sphere reaches down to y = -0.5 and so into
    // the ground as well.
    EXPECT_EQ(names(overlap_sphere({0, 0.5f, 10}, 1)), (std::vector<std::string>{"Ground", "Target"}));
    // Reaches down to y = 2, while the target's top is at 1, so nothing is found.
    EXPECT_EQ(names(overlap_sphere({0, 3, 10}, 1)), std::vector<std::string>{});
    // Spans y = 0.7 to 1.1, clear of the ground, so the zone is the one thing it can touch. The
    // last argument decides whether triggers are listed.
    EXPECT_EQ(names(overlap_sphere({0, 0.9f, 5}, 0.2f, true)), std::vector<std::string>{"Zone"});
    EXPECT_EQ(names(overlap_sphere({0, 0.9f, 5}, 0.2f, false)), std::vector<std::string>{});
}

TEST_F(PhysicsTest, SphereCastStopsAtItsRadiusSkipsTriggersAndOptionallyBodies) {
    ground();
    SceneObject* body = box("Body", {0, 1.5f, 5});
    body->get_component<PhysicsBody>()->is_kinematic = true;
    SceneObject* zone = engine_.create_object("Zone");
    zone->set_position({0, 1.5f, 2});
    zone->add_component<SphereCollider>()->is_trigger = true;
    auto wall = [&](const char* name, Vec3 at, Vec3 size) {
        SceneObject* w = engine_.create_object(name);
        w->set_position(at);
        w->add_component<BoxCollider>()->size = size;
        return w;
    };
    SceneObject* back = wall("Wall", {0, 1.5f, 12}, {10, 3, 1});
    // Two posts 0.6 m apart: a ray passes between them, a sphere of 0.5 m does not.
    wall("PostL", {-0.8f, 1.5f, -6}, {1, 3, 1});
    wall("PostR", {0.8f, 1.5f, -6}, {1, 3, 1});

    RaycastHit hit;
    ASSERT_TRUE(sphere_cast({0, 1.5f, 0}, 0.5f, {0, 0, 1}, 30, hit));
    EXPECT_EQ(hit.object, body);             // the trigger on the way is skipped
    EXPECT_NEAR(hit.distance, 4.0f, 0.05f);  // the body's face at 4.5, less the radius
    // The last argument leaves out colliders on bodies, so the sweep goes on through the kinematic
    // box to the static wall.
    ASSERT_TRUE(sphere_cast({0, 1.5f, 0}, 0.5f, {0, 0, 1}, 30, hit, true));
    EXPECT_EQ(hit.object, back);
    // The distance is how far the sphere's centre travels: the wall's face is at 11.5, less the
    // radius of 0.5. The hit point lies on the face itself, at 11.5.
    EXPECT_NEAR(hit.distance, 11.0f, 0.05f);
    EXPECT_NEAR(hit.point.z, 11.5f, 0.05f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_FALSE(sphere_cast({0, 1.5f, 0}, 0.5f, {0, 0, 1}, 10, hit, true));  // too short

    EXPECT_FALSE(raycast({0, 1.5f, 0}, {0, 0, -1}, 10, hit));
    ASSERT_TRUE(sphere_cast({0, 1.5f, 0}, 0.5f, {0, 0, -1}, 10, hit, true));
    // The sphere meets both posts at the same moment, so either may be reported. Searching from
    // position 0 only makes this a test of the name's beginning.
    EXPECT_EQ(hit.object->name().rfind("Post", 0), 0u);
    // The inner edges lie at x = ±0.3 and z = -5.5. A sphere of radius 0.5 sinks √(0.5² - 0.3²) =
    // 0.4 m into the gap before it touches them, so its centre travels about 5.1 m, the near end
    // of the allowed range.
    EXPECT_NEAR(hit.distance, 5.2f, 0.1f);  // where the sphere's edge meets the posts' inner edges
    // Starting inside the wall, it goes out through the back without a hit.
    EXPECT_FALSE(sphere_cast({0, 1.5f, 12}, 0.3f, {0, 0, 1}, 5, hit, true));
}

// Rays meet a static box (answered by a slab test) where they meet the same box on a body
// (Bullet's general convex cast, which stops within a centimetre): hit or miss, point and
// normal, turned and scaled or not, and a ray from inside. (Rays that graze a box within that
// centimetre are left to Bullet.)
TEST_F(PhysicsTest, RaysMeetStaticBoxesWhereTheyMeetBodies) {
    // Builds the same turned and scaled box either way. Only the body, kinematic so that it stays
    // put, decides which of the two ray paths answers.
    auto place = [&](const char* name, Vec3 at, Quat turn, bool on_body) {
        SceneObject* o = engine_.create_object(name);
        o->set_position(at);
        o->set_rotation(turn);
        o->set_local_scale({2, 1, 3});
        if (on_body) o->add_component<PhysicsBody>()->is_kinematic = true;
        // Size times scale gives 2 × 2 × 3 m, so both the collider's own size and the object's
        // scale must be taken into account.
        o->add_component<BoxCollider>()->size = {1, 2, 1};
    };
    const Quat turned = Quat::from_euler({20, 35, -10});
    // Each static box has its twin on a body 100 m further along x. That is far beyond the longest
    // reach of 20 m, so a ray never meets the wrong one.
    place("Static", {0, 0, 0}, turned, false);
    place("Body", {100, 0, 0}, turned, true);
    place("Static", {0, 0, 100}, Quat{}, false);  // half size 1 × 1 × 1.5
    place("Body", {100, 0, 100}, Quat{}, true);
    engine_.tick(kDt);
    struct Ray {
        Vec3 from, dir;
        float reach;
    };
    // The ray at x = 1.05 passes 5 cm outside the half width of 1, well clear of the centimetre in
    // which the two paths may differ. The slanting ray and the one at an angle have directions
    // that are not of unit length, so both paths must treat that alike.
    const Ray rays[] = {
        {{0, 10, 0}, {0, -1, 0}, 20},            // down on top
        {{-6, 0.3f, 0.2f}, {1, 0, 0}, 20},       // from the side
        {{3, 4, -5}, {-0.4f, -0.5f, 0.8f}, 20},  // slanting
        {{0, 10, 0}, {0, -1, 0}, 5},             // short of it
        {{5, 10, 5}, {0, -1, 0}, 20},            // beside it
        {{0, 0, 0}, {0, 1, 0}, 20},              // from inside
        {{0, 10, 100}, {0, -1, 0}, 20},          // down on the unturned one
        {{1.05f, 10, 100}, {0, -1, 0}, 20},      // past it
        {{-6, 0.5f, 101.2f}, {1, 0, 0.1f}, 20},  // into a face at an angle
    };
    for (const Ray& r : rays) {
        RaycastHit a, b;
        const bool hit_a = raycast(r.from, r.dir, r.reach, a);
        const bool hit_b = raycast(r.from + Vec3{100, 0, 0}, r.dir, r.reach, b);
        SCOPED_TRACE(testing::Message() << "from " << r.from.x << "," << r.from.y << "," << r.from.z);
        ASSERT_EQ(hit_a, hit_b);
        // Both missed, so there is no point or normal to compare.
        if (!hit_a) continue;
        EXPECT_EQ(a.object->name(), "Static");
        EXPECT_NEAR(a.distance, b.distance, 0.01f);
        EXPECT_NEAR(distance(a.point + Vec3{100, 0, 0}, b.point), 0, 0.01f);
        // For unit normals, a dot product above 0.99 allows about 8 degrees between them.
        EXPECT_GT(dot(a.normal, b.normal), 0.99f);
    }
}

// A body that has gone to sleep on the ground inside a trigger still touches both: no second
// hit or enter, no exit, until it is taken out.
TEST_F(PhysicsTest, SleepingBodiesKeepTheirContacts) {
    SceneObject* g = ground();
    auto* glog = g->add_component<ContactLog>();
    SceneObject* zone = engine_.create_object("Zone");
    zone->set_position({0, 0.5f, 0});
    zone->add_component<BoxCollider>()->is_trigger = true;
    zone->get_component<BoxCollider>()->size = {4, 2, 4};
    auto* zlog = zone->add_component<ContactLog>();
    SceneObject* b = box("Box", {0, 1, 0});
    run(6);
    // Bullet's own object is needed here to ask whether the body really sleeps. Without that check
    // the test could pass with a body that never fell asleep.
    btRigidBody* rb = PhysicsWorld::find()->rigid_body(*b->get_component<PhysicsBody>());
    ASSERT_NE(rb, nullptr);
    EXPECT_FALSE(rb->isActive());
    EXPECT_EQ(glog->seen, std::vector<std::string>{"hit:Box"});
    EXPECT_EQ(zlog->seen, std::vector<std::string>{"enter:Box"});
    // The zone ends at x = 2, so the box is far outside it, yet still over the 100 m wide ground
    // at its resting height.
    b->set_position({20, 0.5f, 0});  // taken out: it wakes where it was put
    run(0.5);
    EXPECT_EQ(zlog->seen, (std::vector<std::string>{"enter:Box", "exit:Box"}));
    // The new place has to last: waking must not put the body back where it slept.
    EXPECT_NEAR(b->position().x, 20, 0.01f);
}

TEST_F(PhysicsTest, StaticColliderSwitchedOffLetsGoAndBackOnHoldsAgain) {
    SceneObject* g = ground({4, 1, 4});
    SceneObject* b = box("Box", {0, 2, 0});
    run(2);
    EXPECT_NEAR(b->position().y, 0.5f, 0.02f);
    RaycastHit hit;
    g->get_component<BoxCollider>()->set_enabled(false);
    // Asked without a tick in between, so a query must already see the collider as gone.
    EXPECT_FALSE(raycast({1, 5, 1}, {0, -1, 0}, 20, hit));
    run(1);
    // One second of free fall is about 4.9 m, which takes the box from 0.5 to about -4.4. A box
    // still asleep on the missing ground would stay at 0.5.
    EXPECT_LT(b->position().y, -2.0f);  // the box resting on it falls
    g->get_component<BoxCollider>()->set_enabled(true);
    ASSERT_TRUE(raycast({1, 5, 1}, {0, -1, 0}, 20, hit));
    EXPECT_EQ(hit.object, g);
    // A second box dropped on it now lands; destroying the ground mid-contact is harmless.
    SceneObject* c = box("Second", {1, 3, 1});
    run(2);
    EXPECT_NEAR(c->position().y, 0.5f, 0.02f);
    // The second box is resting on the ground at this moment, and g must not be used from here on.
    // Half a second of falling, about 1.2 m, then takes that box below zero.
    engine_.destroy(g);
    run(0.5);
    EXPECT_LT(c->position().y, 0.0f);
}

TEST_F(PhysicsTest, HeightfieldAndMeshCarryBodies) {
    SceneObject* terrain = engine_.create_object("Terrain");
    auto* hf = terrain->add_component<HeightfieldCollider>();
    hf->columns = 3;
    hf->rows = 3;
    hf->cell_size = 10;
    // One height for each grid point, columns × rows = 9. All are 2, so a 1 m box rests with its
    // centre at 2.5.
    hf->heights = {2, 2, 2, 2, 2, 2, 2, 2, 2};
    SceneObject* b = box("Box", {0, 5, 0});
    run(3);
    EXPECT_NEAR(b->position().y, 2.5f, 0.03f);
    EXPECT_FLOAT_EQ(hf->height_at(0, 0), 2.0f);

    // Wrong heights: reported, no collider, nothing crashes.
    hf->heights = {1};
    // Switching the object off and on makes the collider be set up again, this time from a list of
    // one value where nine are needed. The box above then has nothing to stand on.
    terrain->set_active(false);
    terrain->set_active(true);
    run(1);
    EXPECT_LT(b->position().y, 2.0f);
}

TEST_F(PhysicsTest, JointsHoldTheirLoads) {
    SceneObject* hook = engine_.create_object("Hook");
    hook->set_position({0, 10, 0});
    auto* hb = hook->add_component<PhysicsBody>();
    hb->is_kinematic = true;
    SceneObject* load = box("Load", {0, 7, 0}, 10);
    auto* spring = load->add_component<SpringJoint>();
    spring->connected_body = Ref<PhysicsBody>(hb);
    spring->spring = 5000;
    spring->damper = 200;
    // The load starts exactly 3 m below the hook, at the end of the slack, so the spring begins to
    // pull as soon as the load sinks.
    spring->max_distance = 3;
    run(3);
    // Hangs close below the hook: stretch ≈ m·g / k.
    EXPECT_NEAR(load->position().y, 10 - 3 - 10 * 9.81f / 5000, 0.05f);

    SceneObject* door = box("Door", {5, 5, 0});
    auto* hinge = door->add_component<HingeJoint>();
    // The anchor is in the door's own space: 0.5 above its centre puts the pivot at y = 5.5, and
    // the centre hangs half a metre below, at 5.
    hinge->anchor = {0, 0.5f, 0};
    hinge->axis = {0, 0, 1};
    SceneObject* welded = box("Welded", {10, 5, 0});
    // No connected body is given, yet the box has to stay where it stands. Unheld, it would fall
    // almost 20 m in the 2 s.
    welded->add_component<FixedJoint>();
    run(2);
    EXPECT_NEAR(welded->position().y, 5.0f, 0.01f);
    // The door swings below its top edge's hinge: its centre ends under the pivot.
    EXPECT_NEAR(door->position().x, 5.0f, 0.05f);
    EXPECT_NEAR(door->position().y, 5.0f, 0.05f);
}

// The same scene stepped twice gives the same state, bit for bit.
std::uint64_t simulate() {
    Engine engine;
    SceneObject* g = engine.create_object("Ground");
    g->set_position({0, -0.5f, 0});
    g->add_component<BoxCollider>()->size = {50, 1, 50};
    for (int i = 0; i < 12; ++i) {
        SceneObject* o = engine.create_object("Box" + std::to_string(i));
        // The offsets repeat every three and every two objects, which gives an uneven tower:
        // number 4, for instance, starts at (0.7, 5.4, 0). With the tilts, unequal masses and
        // mixed shapes, the objects knock against each other, where a difference in stepping order
        // would show.
        o->set_position({(i % 3) * 0.7f, 1.0f + i * 1.1f, (i % 2) * 0.4f});
        o->set_euler_angles({i * 7.0f, i * 13.0f, 0});
        o->add_component<PhysicsBody>()->mass = 1 + i;
        if (i % 2)
            o->add_component<SphereCollider>();
        else
            o->add_component<BoxCollider>();
    }
    advance(engine, 5);
    return engine.find_system<PhysicsWorld>()->state_hash();
}

TEST(PhysicsDeterminism, SameInputsGiveTheSameHash) {
    const std::uint64_t a = simulate();
    const std::uint64_t b = simulate();
    EXPECT_EQ(a, b);
    // Two runs that both returned zero would pass the comparison above.
    EXPECT_NE(a, 0u);
}

}  // namespace

namespace {

TEST(PhysicsSceneFiles, WrongColliderValuesAreReportedWithFileAndPointer) {
    // The component types have to be known by name before a scene file that mentions them can be
    // checked.
    testsupport::register_once({register_physics_types});
    const auto path = std::filesystem::temp_directory_path() / "hh_bad_colliders.json";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // when the checker opens it.
    std::ofstream(path) << R"({ "format": 1, "name": "Bad", "objects": [
      { "name": "Crate", "components": [
          { "type": "PhysicsBody", "mass": 0 },
          { "type": "BoxCollider", "size": [1, -2, 1], "friction": -1 } ] },
      { "name": "Hill", "components": [
          { "type": "HeightfieldCollider", "columns": 3, "rows": 3, "heights": [1, 2, 3] } ] },
      { "name": "Ball", "components": [ { "type": "SphereCollider", "radius": "big" } ] } ] })";
    Engine engine;
    const auto errors = check_scene_file(engine, path.string());
    // Removed before the first expectation, so a failing check leaves no file behind.
    std::filesystem::remove(path);
    const std::string file = path.string();
    // Each message gives the file, the pointer to the value with objects and components counted
    // from 0, the object's name and the rule broken. The crate alone breaks three, so checking
    // must go on after the first error.
    const std::vector<std::string> want{
        file + ": /objects/0/components/0/mass (Crate): must be more than 0 kg",
        file + ": /objects/0/components/1/size (Crate): every side must be more than 0",
        file + ": /objects/0/components/1/friction (Crate): must be 0 or more",
        file + ": /objects/1/components/0/heights (Hill): needs columns × rows = 9 values, has 3",
    };
    // Only the presence of each message is required, so their order and any further messages are
    // left open.
    for (const std::string& w : want)
        EXPECT_NE(std::find(errors.begin(), errors.end(), w), errors.end()) << w;
    bool ball = false;
    // For a radius of the wrong type, only the place and the object's name are fixed here; the
    // wording after them may vary.
    for (const std::string& e : errors)
        ball = ball || e.rfind(file + ": /objects/2/components/0/radius (Ball)", 0) == 0;
    EXPECT_TRUE(ball);
}

}  // namespace
