// Frames of the renderer in software OpenGL (Mesa llvmpipe through SDL's offscreen driver):
// the menu screens, a field of boxes with shadows, allocations per drawn frame, the cold
// start of `herdhauler shot` to its first frame, and what the busiest level's frames ask of a
// GPU against a mid-range phone's budget.
//   build/release/bench/render_bench

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include "app/App.h"
#include "platform/ads_sdk/AdNetworks.h"
#include "platform/ads_sdk/BannerView.h"
#include "platform/ads_sdk/MobileAds.h"
#include "platform/engine/Engine.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Meshes.h"
#include "platform/engine/Rendering.h"
#include "platform/render/GlStats.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

// Every allocation in the process, so a frame can be checked for none.
namespace {
// Constant-initialised, so it is ready even for allocations made by static constructors before
// main.
std::atomic<long> g_allocations{0};
}
// Out of line: inlined, GCC 12 takes the malloc/free pair for a mismatched new/delete.
[[gnu::noinline]] void* operator new(std::size_t n) {
    // Relaxed order is enough: this is only a tally, and no other data is published through it.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhausted memory, so a zero-size request
    // asks for one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
// The compiler may call this sized form instead of the plain one, so both must release with free
// what operator new took from malloc.
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// Members are destroyed in reverse order, so the renderer goes while the window it draws to still
// exists. Keep the window first.
struct Screen {
    std::unique_ptr<render::Window> window;
    std::unique_ptr<render::Renderer> renderer;
};

// Built on the first call and shared by every benchmark that draws, so the window is opened once
// per process, and a failed attempt is not repeated.
Screen& screen() {
    static Screen s = [] {
        Screen s;
        render::WindowOptions o;
        o.offscreen = true;
        o.vsync = false;
        std::string error;
        // Without a window the result has no renderer either, which is what frames() tests before
        // it skips the benchmark.
        s.window = render::Window::open(o, error);
        if (!s.window) {
            std::fprintf(stderr, "render_bench: %s\n", error.c_str());
            return s;
        }
        s.renderer = std::make_unique<render::Renderer>(HH_ASSETS_DIR);
        if (!s.renderer->init(error)) std::fprintf(stderr, "render_bench: %s\n", error.c_str());
        s.renderer->set_size(s.window->width(), s.window->height());
        return s;
    }();
    return s;
}

// Draws `engine` each iteration and waits for the driver to finish the frame.
void frames(benchmark::State& state, engine::Engine& engine) {
    Screen& s = screen();
    if (!s.renderer) return state.SkipWithError("no OpenGL context");
    for (int i = 0; i < 5; ++i) s.renderer->draw(engine);  // textures, glyphs and buffers made
    // Waits for the warm-up draws, so their leftover work does not fall into the first timed
    // frame.
    s.window->finish(true);
    long allocations = 0;
    for (auto _ : state) {
        // Only draw() is bracketed: finish() below counts towards the time but not towards the
        // allocations.
        const long before = g_allocations.load();
        s.renderer->draw(engine);
        allocations += g_allocations.load() - before;
        s.window->finish(true);
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // An average, so rare allocations show as a fraction: 12 over 400 frames gives 0.03. Only 0
    // means that no frame allocated.
    state.counters["allocs/frame"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations());
    // The renderer's statistics as the last draw left them, not averages over the run.
    state.counters["drawn"] = s.renderer->world().stats().drawn;
    state.counters["batches"] = s.renderer->world().stats().batches;
}

void scene(benchmark::State& state, const char* name) {
    app::register_all_types();
    // The benchmark's argument is the quality level, set before the engine exists so that the
    // scene loads and draws under it.
    engine::QualitySettings::set_level(static_cast<int>(state.range(0)));
    engine::Engine engine(HH_ASSETS_DIR);
    engine.load_scene(name);
    // The scene switch happens within a tick, so these are needed before there is anything to
    // draw. No tick follows in frames(), so every iteration draws the same state.
    for (int i = 0; i < 3; ++i) engine.tick(1.0 / 60);
    frames(state, engine);
}

void BM_MainMenu(benchmark::State& state) {
    scene(state, "MainMenu");
}
void BM_LevelSelection(benchmark::State& state) {
    scene(state, "LevelSelection");
}
// Wall time is reported because llvmpipe rasterises on worker threads, whose work the main
// thread's CPU time would miss.
BENCHMARK(BM_MainMenu)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LevelSelection)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The main menu under a banner and a full-screen ad with its countdown (unit names longer than
// a string keeps in place, so copying them would allocate).
void BM_MainMenuWithAds(benchmark::State& state) {
    namespace ads = platform::ads;
    app::register_all_types();
    engine::QualitySettings::set_level(1);
    auto clock = std::make_shared<ads::ManualClock>();
    ads::AdNetworks::use_clock(clock);
    ads::AdNetworks::set_overlay_auto_close(false);
    auto settle = [&] {
        clock->advance(1.0);
        engine::MainThreadQueue::instance().drain();
    };
    ads::MobileAds::Initialize([](const ads::InitializationStatus&) {});
    settle();
    ads::BannerView banner("sim-banner-unit-for-the-main-menu", ads::AdSize::Banner, ads::AdPosition::Bottom);
    banner.LoadAd({});
    settle();
    banner.Show();
    std::shared_ptr<ads::InterstitialAd> ad;
    ads::InterstitialAd::Load("sim-interstitial-unit-for-the-main-menu", {},
                              [&](std::shared_ptr<ads::InterstitialAd> a, auto) { ad = std::move(a); });
    settle();
    if (!ad) return state.SkipWithError("the interstitial did not load");
    ad->Show();
    settle();
    if (!ads::AdNetworks::overlay() || ads::AdNetworks::banners().empty())
        return state.SkipWithError("no overlay or banner on screen");
    engine::Engine engine(HH_ASSETS_DIR);
    engine.load_scene("MainMenu");
    for (int i = 0; i < 3; ++i) engine.tick(1.0 / 60);
    frames(state, engine);
    ads::AdNetworks::reset();
}
BENCHMARK(BM_MainMenuWithAds)->Unit(benchmark::kMillisecond)->UseRealTime();

// 2,000 boxes on a field, a sun with shadows, the camera above one corner; argument: quality.
void BM_Boxes2000WithShadows(benchmark::State& state) {
    engine::QualitySettings::set_level(static_cast<int>(state.range(0)));
    engine::Engine engine;
    auto cube = engine::builtin_assets().find_as<engine::Mesh>("Box");
    auto grass = std::make_shared<engine::Material>();
    grass->color = {0.49f, 0.7f, 0.26f, 1};
    std::shared_ptr<engine::Material> paints[4];
    const engine::Color colours[4] = {
        {0.7f, 0.23f, 0.2f, 1}, {0.96f, 0.95f, 0.92f, 1}, {0.55f, 0.43f, 0.3f, 1}, {0.16f, 0.45f, 0.85f, 1}};
    for (int i = 0; i < 4; ++i) {
        // Four materials are shared by all the boxes, as is the one mesh, so the "batches" counter
        // can be read against "drawn" to see how well equal objects are grouped.
        paints[i] = std::make_shared<engine::Material>();
        paints[i]->color = colours[i];
    }
    auto* ground = engine.create_object("Ground");
    ground->set_local_scale({200, 1, 200});
    ground->add_component<engine::MeshFilter>()->shared_mesh =
        engine::builtin_assets().find_as<engine::Mesh>("Plane");
    ground->add_component<engine::MeshRenderer>()->shared_material = grass;
    for (int i = 0; i < 2000; ++i) {
        auto* box = engine.create_object("Box");
        // Forty rows of fifty, 3 m apart: box 123 is column 23, row 2, at x -6, z -14, and takes
        // paint 3.
        box->set_local_position({(i % 50) * 3.0f - 75, 0.5f, (i / 50) * 3.0f - 20});
        box->add_component<engine::MeshFilter>()->shared_mesh = cube;
        box->add_component<engine::MeshRenderer>()->shared_material = paints[i % 4];
    }
    auto* sun = engine.create_object("Sun");
    sun->set_local_rotation(engine::Quat::from_euler({45, -35, 0}));
    sun->add_component<engine::Light>();
    auto* cam = engine.create_object("Camera");
    cam->set_local_position({0, 18, -45});
    cam->set_local_rotation(engine::Quat::from_euler({25, 0, 0}));
    cam->add_component<engine::Camera>();
    engine.tick(1.0 / 60);
    frames(state, engine);
}
BENCHMARK(BM_Boxes2000WithShadows)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The landscape from the road, driving: the camera and a truck-sized box in front of it move a
// third of a metre each frame (20 m/s), so the shadow map and the merged meshes are made again
// every frame; argument: quality.
void BM_WorldDriving(benchmark::State& state) {
    app::register_all_types();
    engine::QualitySettings::set_level(static_cast<int>(state.range(0)));
    engine::Engine engine(HH_ASSETS_DIR);
    if (!engine.load_scene_file(std::string(HH_ASSETS_DIR) + "/../tests/scenarios/scenes/WorldOverview.json"))
        return state.SkipWithError("cannot load the world scene");
    engine.tick(1.0 / 60);
    engine::SceneObject* cam = engine.find_path("CamRoad");
    if (!cam) return state.SkipWithError("no CamRoad in the world scene");
    for (const char* name : {"CamOverview", "ClearAir"})
        if (engine::SceneObject* o = engine.find_path(name)) o->set_active(false);
    cam->set_active(true);
    auto* truck = engine.create_object("Truck");
    truck->set_local_scale({2.5f, 3, 7});
    truck->add_component<engine::MeshFilter>()->shared_mesh =
        engine::builtin_assets().find_as<engine::Mesh>("Box");
    auto paint = std::make_shared<engine::Material>();
    paint->color = {0.7f, 0.23f, 0.2f, 1};
    truck->add_component<engine::MeshRenderer>()->shared_material = paint;
    const engine::Vec3 start = cam->local_position();
    int frame = 0;
    auto place = [&] {
        const engine::Vec3 p = start + engine::Vec3{0, 0, (frame++ % 300) / 3.0f};
        cam->set_local_position(p);
        truck->set_local_position(p + engine::Vec3{0, -1.2f, 9});
    };
    place();
    engine.tick(1.0 / 60);
    Screen& s = screen();
    if (!s.renderer) return state.SkipWithError("no OpenGL context");
    for (int i = 0; i < 5; ++i) s.renderer->draw(engine);
    s.window->finish(true);
    int shadow_draws = 0;
    for (auto _ : state) {
        place();
        s.renderer->draw(engine);
        shadow_draws += s.renderer->world().stats().shadow_draws;
        s.window->finish(true);
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["shadow_draws/frame"] =
        static_cast<double>(shadow_draws) / static_cast<double>(state.iterations());
    state.counters["drawn"] = s.renderer->world().stats().drawn;
    state.counters["batches"] = s.renderer->world().stats().batches;
}
BENCHMARK(BM_WorldDriving)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

// The game binary from exec to its first drawn frame (its own figure) and to its exit.
void BM_ColdStartToFirstFrame(benchmark::State& state) {
    // Standard error is merged into the pipe, so the timing line is found whichever stream it is
    // printed on.
    const std::string cmd = std::string(HH_BINARY) + " shot /tmp/hh_cold_start.png 2>&1";
    double first = 0, whole = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        FILE* p = popen(cmd.c_str(), "r");
        char line[512];
        // Reading to the end keeps the child from blocking on a full pipe; pclose then waits for
        // its exit, so the time taken below covers the whole process and the shell that popen
        // starts.
        while (p && std::fgets(line, sizeof line, p)) {
            int ms = 0;
            // The result is 1 only if the text before the number matches, so other output is
            // ignored; "shot: first frame drawn 840 ms after start" adds 840.
            if (std::sscanf(line, "shot: first frame drawn %d ms after start", &ms) == 1) first += ms;
        }
        if (p) pclose(p);
        whole += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["first_frame_ms"] = first / static_cast<double>(state.iterations());
    state.counters["process_ms"] = whole / static_cast<double>(state.iterations());
}
// Real time is essential here, as the work happens in a child process. The fixed count of five
// limits how many times the game is started.
BENCHMARK(BM_ColdStartToFirstFrame)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

// The busiest level (ship mode level 8: the most draw calls and triangles of every level's
// steps), played by the built-in player with a picture at each step; the largest figures of
// its steps against the budget. The label says which figures are over it.
void BM_BusiestLevelBudget(benchmark::State& state) {
    const std::string dir = "/tmp/hh_budget_" + std::to_string(getpid());
    const std::string cmd = std::string(HH_BINARY) + " --quiet --settings " + HH_ASSETS_DIR +
                            "/../tests/loopback-settings.json autoplay --mode 5 --level 8 --stats --shots " +
                            dir + " 2>&1";
    render::GpuFrameStats worst;
    int frames = 0;
    for (auto _ : state) {
        std::filesystem::create_directories(dir);
        FILE* p = popen(cmd.c_str(), "r");
        char line[1024];
        while (p && std::fgets(line, sizeof line, p)) {
            const char* at = std::strstr(line, "ship_08_");
            const char* figures = at ? std::strstr(at, ": draw calls") : nullptr;
            long draws = 0, changes = 0;
            double k = 0, mib = 0, overdraw = 0;
            if (!figures ||
                std::sscanf(figures, ": draw calls %ld, triangles %lf k, state changes %ld, GPU memory %lf",
                            &draws, &k, &changes, &mib) != 4)
                continue;
            if (const char* o = std::strstr(figures, "overdraw ")) std::sscanf(o, "overdraw %lf", &overdraw);
            ++frames;
            worst.draw_calls = std::max(worst.draw_calls, draws);
            worst.triangles = std::max(worst.triangles, static_cast<long>(k * 1000));
            worst.state_changes = std::max(worst.state_changes, changes);
            // The whole of the GPU memory figure, kept as one part of it.
            worst.texture_bytes = std::max(worst.texture_bytes, static_cast<std::size_t>(mib * (1 << 20)));
            worst.overdraw = std::max(worst.overdraw, overdraw);
        }
        if (p) pclose(p);
        std::filesystem::remove_all(dir);
    }
    if (!frames) return state.SkipWithError("the level's steps printed no figures");
    const render::GpuBudget budget;
    state.counters["frames"] = frames;
    state.counters["draw_calls"] = static_cast<double>(worst.draw_calls);
    state.counters["triangles"] = static_cast<double>(worst.triangles);
    state.counters["state_changes"] = static_cast<double>(worst.state_changes);
    state.counters["gpu_MiB"] = static_cast<double>(worst.gpu_bytes()) / (1 << 20);
    state.counters["overdraw"] = worst.overdraw;
    const std::string over = render::gl_stats::over_budget(worst, budget);
    state.SetLabel(over.empty() ? "within budget (150 draw calls, 250 k triangles, 128 MiB, overdraw 2.5)"
                                : "OVER BUDGET: " + over);
}
BENCHMARK(BM_BusiestLevelBudget)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
