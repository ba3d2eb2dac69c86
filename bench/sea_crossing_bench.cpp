// One headless frame of a sea crossing: the ship under way on the boat controller, the moving sea
// (64 x 64 grid) it floats on, two weather volumes and six checkpoints along the route, stepped by
// physics at 1/60 s. Counter: microseconds per frame. Argument 1: each frame also reads the sea's
// mesh as the renderer does when a window draws (the surface is made only then).
// BM_SeaCrossingLevel: the same in the gameplay scene itself, ship level 3 (index 2) as the level
// selection starts it, the whole scene around it, the ship under full throttle towards the first
// checkpoint.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/App.h"
#include "gameplay/GameController.h"
#include "missions/GenerateWaves.h"
#include "missions/SeaGrid.h"
#include "missions/ShipControl.h"
#include "missions/Waves.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Rendering.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle_kit/Craft.h"
#include "platform/vehicle_kit/VehicleInput.h"
#include "progress/SaveData.h"
#include "selection/Level_Selections.h"

namespace {

// Builds a trigger box at the given spot. The tag doubles as the object's name, and the requested
// children hang below it as inactive objects named after the tag plus "Child".
engine::SceneObject* volume(engine::Engine& e, const std::string& tag, engine::Vec3 at, int children) {
    engine::SceneObject* v = e.create_object(tag);
    v->set_tag(tag);
    v->set_position(at);
    auto* box = v->add_component<physics::BoxCollider>();
    box->is_trigger = true;
    box->size = {30, 10, 6};
    for (int i = 0; i < children; ++i) e.create_object(tag + "Child", v)->set_active(false);
    return v;
}

void BM_SeaCrossingFrame(benchmark::State& state) {
    app::register_all_types();
    engine::Engine e;
    engine::SceneObject* gc = e.create_object("GameController");
    gc->set_tag("GameController");
    gc->add_component<Waves>();
    engine::SceneObject* sea = e.create_object("Sea");
    sea->add_component<engine::MeshFilter>();
    sea->add_component<SeaGrid>()->cells = 63;
    sea->add_component<GenerateWaves>();
    engine::SceneObject* ship = e.create_object("Ship");
    ship->set_position({0, 0.5f, -100});
    ship->add_component<physics::PhysicsBody>()->mass = 5000;
    ship->add_component<physics::BoxCollider>()->size = {6, 2, 16};
    ship->add_component<vehicle_kit::BoatController>();
    auto* control = ship->add_component<ShipControl>();
    control->Day1 = std::make_shared<engine::Material>();
    control->Rain = std::make_shared<engine::Material>();
    volume(e, "SkyBoxRain", {0, 0, -40}, 0);
    volume(e, "SkyBox", {0, 0, 60}, 0);
    for (int i = 0; i < 6; ++i) volume(e, "CheckPoint", {0, 0, -80.0f + 30 * i}, 2);
    vehicle_kit::VehicleInput in;
    in.throttle = 0.6f;
    vehicle_kit::driver_input().set_vehicle(in);
    for (int i = 0; i < 60; ++i) e.tick(1.0 / 60);
    const bool drawn = state.range(0) != 0;
    const auto* filter = sea->get_component<engine::MeshFilter>();
    for (auto _ : state) {
        e.tick(1.0 / 60);
        if (drawn) benchmark::DoNotOptimize(filter->current_mesh()->vertices.data());
    }
    vehicle_kit::driver_input().set_vehicle({});
    state.counters["ship_z"] = ship->position().z;
}
BENCHMARK(BM_SeaCrossingFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_SeaCrossingLevel(benchmark::State& state) {
    app::register_all_types();
    engine::Console::instance().set_echo(false);
    engine::Prefs::use(std::make_unique<engine::PrefsStore>());
    engine::Prefs::set_int("Mode", 5);
    SaveData::Instance().ModeID(5);
    SaveData::Instance().CurrentLevelShip = 2;
    Level_Selections::ModeID = 5;
    engine::Engine e(app::default_assets_dir());
    e.load_scene("Gameplay");
    e.tick(1.0 / 60);
    engine::SceneObject* ship =
        GameController::instance ? GameController::instance->Shipplayer.get() : nullptr;
    if (!ship || !ship->active_in_hierarchy()) {
        state.SkipWithError("the ship level did not start");
        return;
    }
    vehicle_kit::VehicleInput in;
    in.throttle = 1;
    vehicle_kit::driver_input().set_vehicle(in);
    for (int i = 0; i < 60; ++i) e.tick(1.0 / 60);
    const float start_z = ship->position().z;
    for (auto _ : state) e.tick(1.0 / 60);
    vehicle_kit::driver_input().set_vehicle({});
    state.counters["metres_sailed"] = start_z - ship->position().z;
}
// Ten seconds of sailing per run; five runs, as other work on the machine moves single runs a lot.
BENCHMARK(BM_SeaCrossingLevel)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600)
    ->Repetitions(5)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });

}  // namespace
