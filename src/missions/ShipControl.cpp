/*
 * Turns the ship's trigger contacts into sky changes, checkpoint progress and two kinds of
 * arrival. Both arrivals run the same path: arrive() sets the scene, a sequence waits out the
 * arrival time, and back_to_driving() undoes the camera and controls before the ending that
 * differs. The flag oneTime ties them together: it is set before the sequence starts, so a contact
 * during the wait cannot start a second one.
 */
#include "missions/ShipControl.h"

#include "gameplay/FreeMode.h"
#include "gameplay/GameController.h"
#include "gameplay/KitLink.h"
#include "missions/ShipRoute.h"
#include "missions/WaterFailure.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "progress/SaveData.h"
#include "scene/SceneUtilities.h"

namespace {
constexpr float kArrivalDrag = 15;  // the ship glides to a stop
constexpr double kArrivalTime = 6;  // seconds the arrival scene runs

void show_first_child(engine::SceneObject& volume, bool shown) {
    if (engine::SceneObject* child = volume.child(0))
        child->set_active(shown);
    else
        engine::log_error("ShipControl: the volume \"" + volume.path() + "\" has no child to show");
}
}  // namespace

void ShipControl::on_start() {
    // Cargo is only switched on here, never off, so an object already active in the scene stays
    // visible on every level.
    switch (SaveData::Instance().CurrentLevelShip) {
        case 2:
            set_active_required(&ShipControl::TruckWithElephent, true);
            break;
        case 5:
            set_active_required(&ShipControl::TruckWithCowAndGoat, true);
            break;
        case 8:
            set_active_required(&ShipControl::OtherAnimal, true);
            break;
        default:
            break;
    }
}

void ShipControl::on_trigger_enter(engine::SceneObject& other) {
    if (other.compare_tag("SkyBox")) engine::RenderSettings::set_skybox(Day1);
    if (other.compare_tag("SkyBoxRain")) {
        engine::RenderSettings::set_skybox(Rain);
        if (engine::SceneObject* rig = required(&ShipControl::ShipCameraRig))
            if (engine::SceneObject* rain = rig->child(0)) rain->set_active(true);
    }
    if (other.compare_tag("CheckPoint")) {
        // The course moves on before the children are looked up, so a checkpoint with a missing
        // child still counts; the child that exists is still shown.
        advance_course(other);
        engine::SceneObject* a = other.child(0);
        engine::SceneObject* b = other.child(1);
        if (a) a->set_active(true);
        if (b) b->set_active(true);
        if (!a || !b)
            engine::log_error("ShipControl: checkpoint \"" + other.path() + "\" needs two children");
    }
    if (other.compare_tag("ShipfreeMode") && !oneTime) {
        arrive(other);
        start_sequence(DelayLevelFree(engine::Ref<engine::SceneObject>(&other)));
    }
    // The level may already be over without an arrival, which oneTime alone would not show.
    if (other.compare_tag("Final") && !oneTime && !level_ended()) {
        arrive(other);
        start_sequence(DelayLevelCopmlete(engine::Ref<engine::SceneObject>(&other)));
    }
}

void ShipControl::advance_course(const engine::SceneObject& checkpoint) {
    // Every checkpoint lights up when the ship enters it; the course moves on only for the one
    // that is next, so the arrival volume still waits for all of them.
    if (ShipRoute* route = ShipRoute::instance.get(); route && route->holds(checkpoint))
        route->pass(checkpoint);
}

// Without a GameController the level counts as not ended, so the arrival still plays.
bool ShipControl::level_ended() {
    const GameController* gc = GameController::instance.get();
    return gc && water_failure::level_over(*gc);
}

void ShipControl::arrive(engine::SceneObject& volume) {
    oneTime = true;
    kit::set_drag(&object(), kArrivalDrag);
    set_active_required(&ShipControl::VehicleCameraRig, false);
    show_first_child(volume, true);
    set_active_required(&ShipControl::DrivingControlsCanvas, false);
    if (Paricals* particles = Paricals::instance.get()) particles->ParticalOn();
}

void ShipControl::back_to_driving(const engine::Ref<engine::SceneObject>& volume) {
    // The volume is looked up again because it may have gone during the wait; a missing child was
    // already logged on arrival.
    if (engine::SceneObject* v = volume.get())
        if (engine::SceneObject* child = v->child(0)) child->set_active(false);
    set_active_required(&ShipControl::VehicleCameraRig, true);
    set_active_required(&ShipControl::DrivingControlsCanvas, true);
}

// A contact at 10 s ends here at 16 s. oneTime stays set, so touching the volume again cannot
// complete the level twice.
engine::Sequence ShipControl::DelayLevelCopmlete(engine::Ref<engine::SceneObject> volume) {
    co_await engine::wait_seconds(kArrivalTime);
    back_to_driving(volume);
    if (GameController* gc = GameController::instance.get()) gc->levelCompleted();
}

engine::Sequence ShipControl::DelayLevelFree(engine::Ref<engine::SceneObject> volume) {
    co_await engine::wait_seconds(kArrivalTime);
    back_to_driving(volume);
    if (freemode* free = freemode::instance.get()) {
        engine::set_active(free->MainPlayer, true);
        engine::set_active(free->MissionObjMain, true);
    }
    // Cleared so the ship can arrive again if it is reactivated; switching off the object that
    // runs this sequence comes last, after everything else is restored.
    oneTime = false;
    object().set_active(false);
}
