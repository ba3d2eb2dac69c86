// Loading a scene that holds the whole landscape: the first load parses the prefab files, makes
// the ground's meshes and reads the navigation meshes baked with the game (no disk cache); later
// loads of the same world take all three from memory, as a level restart does; and a first load
// with nothing baked, which bakes them (as after a change to the world not yet built).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "app/App.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneLoader.h"
#include "platform/navigation/Navigation.h"
#include "world/TerrainSurface.h"

namespace {

std::string world_scene() {
    const auto path =
        std::filesystem::temp_directory_path() / ("hh_world_bench_" + std::to_string(::getpid()) + ".json");
    std::ofstream(path) << R"({"format": 1, "name": "WorldOnly", "objects": [
        {"id": "world", "prefab": "world/World"}]})";
    return path.string();
}

void load_first(benchmark::State& state, const std::string& shipped) {
    app::register_all_types();
    navigation::set_cache_dir("");
    navigation::set_shipped_dir(shipped);
    const std::string file = world_scene();
    const int bakes = navigation::bake_count();
    for (auto _ : state) {
        navigation::clear_memory_cache();
        engine::forget_kept_prefabs();
        world::TerrainSurface::forget_made();
        engine::Engine engine(app::default_assets_dir());
        if (!engine.load_scene_file(file)) state.SkipWithError("the world did not load");
        engine.tick(1.0 / 60);
    }
    state.counters["bakes"] = navigation::bake_count() - bakes;
    navigation::set_shipped_dir(app::default_navmesh_dir());
    std::filesystem::remove(file);
}

void BM_WorldLoadFirst(benchmark::State& state) {
    load_first(state, app::default_navmesh_dir());
}
BENCHMARK(BM_WorldLoadFirst)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WorldLoadFirstBaking(benchmark::State& state) {
    load_first(state, "");
}
BENCHMARK(BM_WorldLoadFirstBaking)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_WorldLoadAgain(benchmark::State& state) {
    app::register_all_types();
    navigation::set_cache_dir("");
    const std::string file = world_scene();
    engine::Engine engine(app::default_assets_dir());
    engine.load_scene_file(file);
    engine.tick(1.0 / 60);
    for (auto _ : state) {
        if (!engine.load_scene_file(file)) state.SkipWithError("the world did not load");
        engine.tick(1.0 / 60);
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_WorldLoadAgain)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
