// The menu screens headless: loading a screen's scene and showing its first frame, and what a
// frame of the vehicle selection screen costs and allocates once the screen is shown.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "app/App.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

// Every allocation of the process is counted, so a frame that allocates shows up.
// Out of line: inlined, GCC 12 takes the malloc/free pair for a mismatched new/delete.
[[gnu::noinline]] void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr double kDt = 1.0 / 60.0;

void set_up() {
    app::register_all_types();
    engine::Console::instance().set_capacity(1000);
    engine::Prefs::use(std::make_unique<engine::PrefsStore>());
}

// The scene switch happens at the start of the next frame, so one tick loads and shows it.
void load_and_show(benchmark::State& state, const char* scene) {
    set_up();
    engine::Engine e(app::default_assets_dir());
    for (auto _ : state) {
        e.load_scene(scene);
        e.tick(kDt);
        if (e.scene_name() != scene) state.SkipWithError("the scene did not load");
    }
}

void BM_MainMenuFirstFrame(benchmark::State& state) {
    load_and_show(state, "MainMenu");
}
BENCHMARK(BM_MainMenuFirstFrame)->Unit(benchmark::kMillisecond);

void BM_PlayerSelectionFirstFrame(benchmark::State& state) {
    load_and_show(state, "PlayerSelection");
}
BENCHMARK(BM_PlayerSelectionFirstFrame)->Unit(benchmark::kMillisecond);

void BM_LevelSelectionFirstFrame(benchmark::State& state) {
    load_and_show(state, "LevelSelection");
}
BENCHMARK(BM_LevelSelectionFirstFrame)->Unit(benchmark::kMillisecond);

// A frame of the shown vehicle selection screen: stat bars closing in, the camera returning to
// its rest pose, the music playing.
void BM_PlayerSelectionFrame(benchmark::State& state) {
    set_up();
    engine::Engine e(app::default_assets_dir());
    e.load_scene("PlayerSelection");
    for (int i = 0; i < 120; ++i) e.tick(kDt);
    const long long before = g_allocations.load();
    long long frames = 0;
    for (auto _ : state) {
        e.tick(kDt);
        ++frames;
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(g_allocations.load() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_PlayerSelectionFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
