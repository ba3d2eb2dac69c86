// Scene loading per object at growing scene sizes: the loader's duplicate-id checks and "@id"
// references must cost the same per object at 500 objects as at 50,000.
//   scene_bench --benchmark_filter=Scene

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/App.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneLoader.h"

namespace {

namespace fs = std::filesystem;

// Groups of ten: a root and nine children, each object with an id, a button whose click
// refers to another object of the file by "@id", and a text label.
std::string generated_scene(int objects) {
    std::string s = R"({"format": 1, "name": "Generated", "objects": [)";
    for (int g = 0; g < objects / 10; ++g) {
        if (g) s += ",";
        s += R"({"id": "g)" + std::to_string(g) + R"(", "name": "Group)" + std::to_string(g) +
             R"(", "children": [)";
        for (int c = 0; c < 9; ++c) {
            const int target = (g * 7 + c * 13) % (objects / 10);
            if (c) s += ",";
            s += R"({"id": "g)" + std::to_string(g) + "c" + std::to_string(c) + R"(", "name": "Item)" +
                 std::to_string(c) + R"(", "position": [1, 2, 3], "components": [)" +
                 R"({"type": "Button", "on_click": [{"target": "@g)" + std::to_string(target) +
                 R"(", "method": "set_active", "arg": true}]}, {"type": "TextLabel", "text": "cow"}]})";
        }
        s += "]}";
    }
    return s + "]}";
}

std::string scene_file(int objects) {
    const fs::path path = fs::temp_directory_path() / ("hh_bench_scene_" + std::to_string(objects) + ".json");
    std::ofstream(path) << generated_scene(objects);
    return path.string();
}

void set_up() {
    app::register_all_types();
    engine::Console::instance().set_echo(false);
}

// Reading and parsing the file and the prefabs it names.
void BM_SceneParse(benchmark::State& state) {
    set_up();
    const int objects = static_cast<int>(state.range(0));
    engine::Engine engine(app::default_assets_dir());
    const std::string file = scene_file(objects);
    for (auto _ : state) {
        auto source = engine::read_scene_source(file, engine.assets_dir());
        if (!source->errors.empty()) state.SkipWithError(source->errors.front().c_str());
        benchmark::DoNotOptimize(source);
    }
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(objects),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SceneParse)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// Building the objects of a parsed file (ids, references, fields), then discarding them.
void BM_SceneBuild(benchmark::State& state) {
    set_up();
    const int objects = static_cast<int>(state.range(0));
    engine::Engine engine(app::default_assets_dir());
    auto source = engine::read_scene_source(scene_file(objects), engine.assets_dir());
    for (auto _ : state) {
        engine::BuiltScene built;
        std::vector<std::string> errors;
        if (!engine::build_scene(engine, *source, built, errors)) state.SkipWithError(errors.front().c_str());
        for (engine::SceneObject* r : built.roots) engine.discard_staged(r);
    }
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(objects),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SceneBuild)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

// A whole load: reading and parsing the file, building, making the objects live and starting
// them on the next frame (the previous copy is destroyed by the switch).
void BM_SceneLoad(benchmark::State& state) {
    set_up();
    const int objects = static_cast<int>(state.range(0));
    engine::Engine engine(app::default_assets_dir());
    const std::string file = scene_file(objects);
    for (auto _ : state) {
        engine.load_scene_file(file);
        engine.tick(1.0 / 60.0);
    }
    state.counters["per_object"] =
        benchmark::Counter(static_cast<double>(objects),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SceneLoad)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
