// Costs of the physics step, a path query and a headless gameplay-like frame.
//   BM_FixedStep     one fixed step: a driving truck, 200 static boxes, 20 trigger volumes
//   BM_RestingBoxes  one fixed step: 200 boxes that have come to rest on the ground (asleep)
//   BM_AwakeBoxes    one fixed step: 200 boxes on the ground, each pushed a little every step
//   BM_PathQuery     one path query over a 500 m × 500 m navigation mesh with obstacles
//   BM_GameplayFrame one headless frame: the truck driving, 20 triggers, a path query,
//                    300 idle components

#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/vehicle_kit/DrivingController.h"
#include "platform/vehicle_kit/VehicleInput.h"

namespace {

using engine::Vec3;

// The handler only passes `this` to DoNotOptimize, which keeps its body from being optimised away,
// so updating one costs little beyond the call.
class Idle : public engine::Component {
public:
    void on_update() override { benchmark::DoNotOptimize(this); }
};

class Counter : public engine::Component {
public:
    int seen = 0;
    void on_trigger_enter(engine::SceneObject&) override { ++seen; }
};

engine::SceneObject* box(engine::Engine& e, const char* name, Vec3 at, Vec3 size, bool trigger = false) {
    engine::SceneObject* o = e.create_object(name);
    o->set_position(at);
    auto* c = o->add_component<physics::BoxCollider>();
    c->size = size;
    c->is_trigger = trigger;
    return o;
}

// Ground, 200 static boxes and 20 triggers around a truck that drives in circles.
engine::SceneObject* build_level(engine::Engine& e) {
    // The ground is 1 m thick and centred at y -0.5, so its top lies at y 0; the 2 m crates
    // centred at y 1 stand on it.
    box(e, "Ground", {0, -0.5f, 0}, {600, 1, 600});
    // Ten rows of twenty, 25 m apart in x and 18 m in z: crate 45 is column 5, row 2, at x -125, z
    // 96. The nearest row, at z 60, stays clear of the gates.
    for (int i = 0; i < 200; ++i)
        box(e, "Crate", {-250.0f + (i % 20) * 25, 1, 60.0f + (i / 20) * 18}, {2, 2, 2});
    // The gates stand evenly on a circle of radius 20 around the truck's start: gate 5 has a =
    // 1.571 and so lands at x 20, z 0.
    for (int i = 0; i < 20; ++i) {
        const float a = float(i) / 20 * 6.283f;
        engine::SceneObject* t = box(e, "Gate", {20 * std::sin(a), 2, 20 * std::cos(a)}, {4, 3, 2}, true);
        t->add_component<Counter>();
    }
    engine::SceneObject* truck = e.create_object("Truck");
    truck->set_position({0, 0.5f, 0});
    truck->add_component<physics::PhysicsBody>()->mass = 1500;
    auto* c = truck->add_component<physics::BoxCollider>();
    c->size = {2, 0.8f, 4.5f};
    c->center = {0, 0.8f, 0};
    const Vec3 spots[4] = {{-0.9f, 0, 1.5f}, {0.9f, 0, 1.5f}, {-0.9f, 0, -1.5f}, {0.9f, 0, -1.5f}};
    for (int i = 0; i < 4; ++i) {
        engine::SceneObject* w = e.create_object("Wheel", truck);
        w->set_local_position(spots[i]);
        auto* wheel = w->add_component<vehicle_kit::Wheel>();
        wheel->radius = 0.45f;
        // The order of `spots` decides each wheel's role: the first two, at z 1.5, steer and the
        // last two, at z -1.5, drive.
        wheel->steer = i < 2;
        wheel->drive = i >= 2;
    }
    truck->add_component<vehicle_kit::DrivingController>()->top_speed = 50;
    vehicle_kit::VehicleInput in;
    in.throttle = 1;
    in.steer = 0.6f;
    // This input has to outlast the call, since it keeps the truck driving through the timed loop.
    // Benchmarks that use build_level therefore clear it at their end.
    vehicle_kit::driver_input().set_vehicle(in);
    for (int i = 0; i < 120; ++i) e.tick(1.0 / 60);  // up to speed
    return truck;
}

void BM_FixedStep(benchmark::State& state) {
    engine::Engine e;
    build_level(e);
    auto* world = e.find_system<physics::PhysicsWorld>();
    // Steps the physics world directly instead of through e.tick, so the rest of a frame's work
    // stays out of the figure.
    for (auto _ : state) world->fixed_step(engine::Engine::kFixedStep);
    vehicle_kit::driver_input().clear();
}
BENCHMARK(BM_FixedStep)->Unit(benchmark::kMicrosecond);

// Ground and a 20 × 10 grid of 1 m boxes a little above it, left to settle.
std::vector<physics::PhysicsBody*> build_boxes(engine::Engine& e) {
    box(e, "Ground", {0, -0.5f, 0}, {200, 1, 200});
    std::vector<physics::PhysicsBody*> bodies;
    for (int i = 0; i < 200; ++i) {
        engine::SceneObject* o =
            box(e, "Box", {-30.0f + (i % 20) * 3, 0.6f, -15.0f + (i / 20) * 3}, {1, 1, 1});
        bodies.push_back(o->add_component<physics::PhysicsBody>());
    }
    for (int i = 0; i < 300; ++i) e.tick(1.0 / 60);  // 5 s: on the ground and asleep
    return bodies;
}

void BM_RestingBoxes(benchmark::State& state) {
    engine::Engine e;
    build_boxes(e);
    auto* world = e.find_system<physics::PhysicsWorld>();
    for (auto _ : state) world->fixed_step(engine::Engine::kFixedStep);
    int awake = 0;
    const auto& objects = world->world().getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) awake += objects[i]->isActive() ? 1 : 0;
    state.counters["awake"] = awake;
}
BENCHMARK(BM_RestingBoxes)->Unit(benchmark::kMicrosecond);

void BM_AwakeBoxes(benchmark::State& state) {
    engine::Engine e;
    const auto bodies = build_boxes(e);
    auto* world = e.find_system<physics::PhysicsWorld>();
    std::size_t step = 0;
    for (auto _ : state) {
        const float push = (step++ % 2) ? 2.f : -2.f;  // back and forth, so they stay in place
        for (physics::PhysicsBody* b : bodies) b->add_force({push, 0, 0});
        world->fixed_step(engine::Engine::kFixedStep);
    }
}
BENCHMARK(BM_AwakeBoxes)->Unit(benchmark::kMicrosecond);

// A 500 m square with a grid of obstacles, so paths bend around them.
navigation::NavMeshSurface* build_mesh(engine::Engine& e, float size, int obstacles) {
    engine::SceneObject* root = e.create_object("Terrain");
    auto* g = e.create_object("Ground", root);
    g->set_position({0, -0.5f, 0});
    g->add_component<physics::BoxCollider>()->size = {size, 1, size};
    // Rounded down to a whole square: 100 obstacles give 10 a side, while 20 would give 4 a side
    // and only 16 rocks.
    const int side = int(std::sqrt(float(obstacles)));
    for (int i = 0; i < side * side; ++i) {
        auto* o = e.create_object("Rock", root);
        // Each rock sits in the middle of its grid cell. With size 500 and side 10, rock 23 is
        // column 3, row 2, at x -75, z -125; it is 20 m wide in a 50 m cell, leaving 30 m gaps.
        o->set_position(
            {-size / 2 + (i % side + 0.5f) * size / side, 1, -size / 2 + (i / side + 0.5f) * size / side});
        o->add_component<physics::BoxCollider>()->size = {size / side * 0.4f, 2, size / side * 0.4f};
    }
    auto* s = root->add_component<navigation::NavMeshSurface>();
    s->cell_size = 0.5f;
    navigation::set_cache_dir("");  // the bench bakes every run
    // The cell size and cache setting must be in place before this tick, after which callers
    // expect the mesh to exist.
    e.tick(1.0 / 60);
    return s;
}

void BM_PathQuery(benchmark::State& state) {
    engine::Engine e;
    navigation::NavMeshSurface* s = build_mesh(e, 500, 100);
    if (!s->has_mesh()) {
        state.SkipWithError("no mesh");
        return;
    }
    // The fixed seed repeats the same 64 pairs on every run, so results can be compared. The range
    // of 240 keeps end points 10 m inside the mesh's edges.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> d(-240, 240);
    std::vector<std::pair<Vec3, Vec3>> queries;
    for (int i = 0; i < 64; ++i) queries.push_back({{d(rng), 0, d(rng)}, {d(rng), 0, d(rng)}});
    std::size_t i = 0, corners = 0, found = 0;
    for (auto _ : state) {
        const auto& q = queries[i++ % queries.size()];
        const auto p = navigation::find_path(q.first, q.second);
        corners += p.size();
        found += p.empty() ? 0 : 1;
        benchmark::DoNotOptimize(p.data());
    }
    state.counters["corners"] = double(corners) / double(state.iterations());
    // A share from 0 to 1: an empty path counts as not found, and it also pulls the corner average
    // down.
    state.counters["found"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_PathQuery)->Unit(benchmark::kMicrosecond);

void BM_GameplayFrame(benchmark::State& state) {
    engine::Engine e;
    build_level(e);
    build_mesh(e, 100, 16);
    for (int i = 0; i < 300; ++i) {
        auto* o = e.create_object("Prop" + std::to_string(i));
        o->add_component<Idle>();
    }
    // One untimed frame, so that the first tick of the new props is not measured.
    e.tick(1.0 / 60);
    std::size_t corners = 0;
    for (auto _ : state) {
        e.tick(1.0 / 60);
        corners += navigation::find_path({-40, 0, -40}, {40, 0, 40}).size();
    }
    benchmark::DoNotOptimize(corners);
    vehicle_kit::driver_input().clear();
}
BENCHMARK(BM_GameplayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
