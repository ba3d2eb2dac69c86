// Loading a scene that holds the whole landscape: the first load bakes the navigation mesh (no
// disk cache), later loads of the same world take it from memory, as a level restart does.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "app/App.h"
#include "platform/engine/Engine.h"
#include "platform/navigation/Navigation.h"

namespace {

std::string world_scene() {
    const auto path =
        std::filesystem::temp_directory_path() / ("hh_world_bench_" + std::to_string(::getpid()) + ".json");
    std::ofstream(path) << R"({"format": 1, "name": "WorldOnly", "objects": [
        {"id": "world", "prefab": "world/World"}]})";
    return path.string();
}

void BM_WorldLoadFirst(benchmark::State& state) {
    app::register_all_types();
    navigation::set_cache_dir("");
    const std::string file = world_scene();
    for (auto _ : state) {
        navigation::clear_memory_cache();
        engine::Engine engine(app::default_assets_dir());
        if (!engine.load_scene_file(file)) state.SkipWithError("the world did not load");
        engine.tick(1.0 / 60);
    }
    std::filesystem::remove(file);
}
BENCHMARK(BM_WorldLoadFirst)->Unit(benchmark::kMillisecond)->Iterations(3);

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
