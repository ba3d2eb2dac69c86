// The gameplay scene: loading it and setting it up (first frame included), and one headless
// frame of career level 1 while the truck drives towards the farm with the route line following
// the navigation mesh.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "app/App.h"
#include "gameplay/GameController.h"
#include "gameplay/levelManager.h"
#include "gameplay/levelTask.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneLoader.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle_kit/DrivingController.h"
#include "platform/vehicle_kit/VehicleInput.h"
#include "progress/SaveData.h"
#include "scene/MapLine.h"
#include "selection/Level_Selections.h"
#include "world/TerrainSurface.h"

namespace {

constexpr double kDt = 1.0 / 60.0;

void career_level_one() {
    app::register_all_types();
    engine::Console::instance().set_echo(false);
    engine::Prefs::use(std::make_unique<engine::PrefsStore>());
    engine::Prefs::set_int("Mode", 1);
    SaveData::Instance().ModeID(1);
    SaveData::Instance().CurrentLevel = 0;
    Level_Selections::ModeID = 1;
}

// Scene switch, creation of every object, on_start of the controller and the level (the
// navigation mesh comes from the cache after the first load, as on every later load in a run,
// and so do the prefab files and what is decoded from them when they have not changed). With
// `first` each load is the first of a run: nothing is kept from the one before.
void gameplay_load(benchmark::State& state, bool first) {
    career_level_one();
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            engine::forget_kept_prefabs();
            world::TerrainSurface::forget_made();
            navigation::clear_memory_cache();
            state.ResumeTiming();
        }
        engine::Engine e(app::default_assets_dir());
        e.load_scene("Gameplay");
        e.tick(kDt);
        benchmark::DoNotOptimize(GameController::instance.get());
        state.PauseTiming();
        if (!GameController::instance) state.SkipWithError("Gameplay did not load");
        state.ResumeTiming();
    }
}
void BM_GameplayLoadAndFirstFrame(benchmark::State& state) {
    gameplay_load(state, false);
}
BENCHMARK(BM_GameplayLoadAndFirstFrame)->Unit(benchmark::kMillisecond);

void BM_GameplayFirstLoadOfARun(benchmark::State& state) {
    gameplay_load(state, true);
}
BENCHMARK(BM_GameplayFirstLoadOfARun)->Unit(benchmark::kMillisecond);

// One frame while driving: controller, level scripts, the route line's path query every frame,
// and the kit's vehicle (raycast vehicle on Bullet) under the driver's throttle.
void BM_DrivingFrame(benchmark::State& state) {
    career_level_one();
    engine::Engine e(app::default_assets_dir());
    e.load_scene("Gameplay");
    for (int i = 0; i < 200; ++i) e.tick(kDt);  // the call has rung; the follower has taken the truck
    levelManager* manager = levelManager::instance.get();
    if (!manager) {
        state.SkipWithError("no level manager");
        return;
    }
    manager->acceptCall();
    manager->callDone();
    manager->startLevel();
    e.tick(kDt);
    levelTask* task = levelTask::instance.get();
    if (!task) {
        state.SkipWithError("no level task");
        return;
    }
    task->taskCompleted();  // the route now leads to the farm, along the roads of the world
    engine::SceneObject* truck = GameController::instance->Activeplayer.get();
    auto* body = truck ? truck->get_component<physics::PhysicsBody>() : nullptr;
    if (!body) {
        state.SkipWithError("no truck body");
        return;
    }
    for (int i = 0; i < 30; ++i) e.tick(kDt);
    const engine::Vec3 start = truck->position();
    const engine::Quat heading = truck->rotation();
    std::size_t corners = 0, frames = 0, with_route = 0;
    float fastest = 0;
    auto* controller = truck->get_component<vehicle_kit::DrivingController>();
    vehicle_kit::VehicleInput input;
    input.throttle = 0.7f;
    input.steer = 0;  // up the north road from the depot, on the navigation mesh all the way
    vehicle_kit::driver_input().set_vehicle(input);
    for (auto _ : state) {
        e.tick(kDt);
        corners = MapLine::instance ? MapLine::instance->path.size() : 0;
        with_route += corners >= 2;
        fastest = std::max(fastest, controller ? controller->speed() : 0.0f);
        // Ten seconds of driving (80 m), then back to the start, so the truck stays on the road.
        if (++frames % 600 == 0) {
            state.PauseTiming();
            body->move_to(start, heading);
            body->set_velocity({0, 0, 0});
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(corners);
    }
    state.counters["route_corners"] = static_cast<double>(corners);
    state.counters["frames_with_route"] = frames ? static_cast<double>(with_route) / frames : 0;
    state.counters["top_kmh"] = fastest;
    vehicle_kit::driver_input().clear();
}
BENCHMARK(BM_DrivingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
