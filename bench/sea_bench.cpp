// The sea surface update of a 128 x 128 grid: the component's moveSea against the plain
// per-vertex form (engine transform calls, one wave query each, the mesh's normal pass).
// Counters: ns per vertex; the largest distance between the two results' vertices (metres) and
// normals. The run fails when they differ by more than float rounding (1e-4).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "missions/GenerateWaves.h"
#include "missions/Waves.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Meshes.h"
#include "platform/engine/Rendering.h"

namespace {

constexpr int kCells = 127;  // 128 x 128 vertices

struct Sea {
    engine::Engine engine;
    Waves* waves = nullptr;
    engine::SceneObject* sea = nullptr;
    GenerateWaves* generate = nullptr;

    Sea() {
        engine::SceneObject* gc = engine.create_object("GameController");
        gc->set_tag("GameController");
        waves = gc->add_component<Waves>();
        engine::SceneObject* holder = engine.create_object("Holder");
        holder->set_local_position({10, -1, 5});
        holder->set_euler_angles({0, 20, 0});
        sea = engine.create_object("Sea", holder);
        sea->set_local_scale({2, 1, 2});
        sea->add_component<engine::MeshFilter>()->shared_mesh = engine::make_grid_mesh(kCells, 2.0f * kCells);
        generate = sea->add_component<GenerateWaves>();
        engine.tick(1.0 / 60);
    }
};

// The per-frame steps as written: each vertex to world space, lifted, and back.
void reference_move(Sea& s, engine::Mesh& mesh) {
    const engine::SceneObject& o = *s.sea;
    for (std::size_t i = 0; i < s.generate->originalVertices.size(); ++i) {
        engine::Vec3 w = o.transform_point(s.generate->originalVertices[i]);
        w.y += s.waves->GetWaveYPos(w.x, w.z);
        const engine::Vec3 back = o.rotation().inverse() * (w - o.position());
        const engine::Vec3 sc = o.local_scale();
        mesh.vertices[i] = {back.x / sc.x, back.y / sc.y, back.z / sc.z};
    }
    mesh.recalculate_normals();
}

void BM_moveSea(benchmark::State& state) {
    Sea s;
    for (auto _ : state) {
        s.generate->moveSea();
        benchmark::DoNotOptimize(s.generate->waterMesh->vertices.data());
    }
    engine::Mesh expected = *s.generate->waterMesh;
    reference_move(s, expected);
    const engine::Mesh& got = *s.generate->waterMesh;
    float worst_vertex = 0, worst_normal = 0;
    for (std::size_t i = 0; i < got.vertices.size(); ++i) {
        worst_vertex = std::max(worst_vertex, (got.vertices[i] - expected.vertices[i]).length());
        worst_normal = std::max(worst_normal, (got.normals[i] - expected.normals[i]).length());
    }
    state.counters["max_vertex_diff"] = worst_vertex;
    state.counters["max_normal_diff"] = worst_normal;
    // The per-vertex form itself rounds each vertex on its way to world space (about 150 m
    // here, where a float step is 1.5e-5 m) and back.
    if (worst_vertex > 1e-4f || worst_normal > 1e-4f)
        state.SkipWithError("moveSea differs from the per-vertex reference");
    state.counters["ns_per_vertex"] =
        benchmark::Counter(double(state.iterations()) * (kCells + 1) * (kCells + 1),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_moveSea)->Unit(benchmark::kMicrosecond);

void BM_reference(benchmark::State& state) {
    Sea s;
    engine::Mesh mesh = *s.generate->waterMesh;
    for (auto _ : state) {
        reference_move(s, mesh);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.counters["ns_per_vertex"] =
        benchmark::Counter(double(state.iterations()) * (kCells + 1) * (kCells + 1),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_reference)->Unit(benchmark::kMicrosecond);

}  // namespace
