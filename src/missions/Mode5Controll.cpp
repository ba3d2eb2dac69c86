/*
 * Runs the truck's mission events from the tagged volumes it touches. Several tags raise the drag
 * to slow the truck and start a sequence that waits, changes what is shown and then frees the
 * truck, completes the level or passes on to another player object. Pick-up and drop-off choose
 * their animals by CurrentLevelHeleped, while the ship steps go by CurrentLevelShip. In ship mode
 * on_start also schedules the animals that the level begins with.
 */
#include "missions/Mode5Controll.h"

#include <string>

#include "gameplay/FreeMode.h"
#include "gameplay/GameController.h"
#include "gameplay/KitLink.h"
#include "gameplay/Level1.h"
#include "gameplay/levelManager.h"
#include "gameplay/truckObjects.h"
#include "missions/WaterFailure.h"
#include "missions/cars.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "progress/SaveData.h"
#include "scene/MapLine.h"
#include "scene/SceneUtilities.h"
#include "selection/Level_Selections.h"

namespace {

constexpr float kSlowDrag = 15;        // the truck glides to a stop
constexpr float kReleaseDrag = 0.05f;  // the truck drives freely again
constexpr int kShipMode = 5;
constexpr int kShipLevelCargo = 6;  // cargo model shown after ship level 0
constexpr int kFreeMissionCargo = 10;

void fading_screen(bool shown) {
    if (Level1* level = Level1::instance.get()) engine::set_active(level->fadingScreen, shown);
}

void celebrate() {
    if (Paricals* p = Paricals::instance.get()) p->ParticalOn();
}

// The level has already been won or lost (its outcome text or panel is up).
bool level_over() {
    // With no live GameController the level counts as still running.
    const GameController* gc = GameController::instance.get();
    return gc && water_failure::level_over(*gc);
}

void complete_level() {
    if (GameController* gc = GameController::instance.get()) gc->levelCompleted();
}

}  // namespace

void Mode5Controll::on_start() {
    if (Level_Selections::ModeID == kShipMode) {
        // invoke takes the method's name as text, so renaming a method means changing its string
        // here too. The 1 s wait lets AnimalFinding hand over the elephant group in its own
        // on_start before ElephantShow needs it.
        invoke("ElephantShow", 1);
        invoke("CowGoatShow", 0.5);
        invoke("BuffaloHide", 0.5);
    }
    instance = this;
}

void Mode5Controll::on_destroy() {
    if (instance.get() == this) instance = {};
}

void Mode5Controll::ElephantShow() {
    // Read when the delay ends, not at start, so the ship level must be stored by then.
    const int level = SaveData::Instance().CurrentLevelShip;
    if (level == 1 || level == 3) set_active_required(&Mode5Controll::Elephant, true);
}

void Mode5Controll::CowGoatShow() {
    const int level = SaveData::Instance().CurrentLevelShip;
    if (level == 4 || level == 6) set_active_required(&Mode5Controll::CowGoat, true);
}

void Mode5Controll::BuffaloHide() {
    // Despite the method's name, level 7 shows both objects here; level_show hides them again at
    // the finish.
    if (SaveData::Instance().CurrentLevelShip != 7) return;
    set_active_required(&Mode5Controll::Buffalo, true);
    set_active_required(&Mode5Controll::Zeerfa, true);
}

void Mode5Controll::ElephantHide() {
    set_active_required(&Mode5Controll::Elephant, false);
}

// Picks the list entry for the current CurrentLevelHeleped. A level outside the list or an unset
// entry is logged with the field's name and gives nullptr, which callers test, so only that one
// step is skipped. With 3 entries, level 2 gives list[2] and level 3 gives nullptr.
template <class T>
T* Mode5Controll::story_entry(const std::vector<engine::Ref<T>>& list, const char* field) const {
    const int level = SaveData::Instance().CurrentLevelHeleped;
    T* entry = level >= 0 && level < static_cast<int>(list.size()) ? list[level].get() : nullptr;
    if (!entry)
        engine::log_error("Mode5Controll." + std::string(field) + "[" + std::to_string(level) +
                          "] is not set (\"" + object().path() + "\")");
    return entry;
}

void Mode5Controll::startWalking() {
    if (engine::Animator* dad = story_entry(Dad, "Dad")) dad->set_bool("walk", true);
}

void Mode5Controll::set_drag(float drag) {
    kit::set_drag(&object(), drag);
}

void Mode5Controll::on_trigger_enter(engine::SceneObject& other) {
    const std::string& tag = other.tag();
    if (tag == "PickAnimal") {
        // The truck stays slowed until DelayPickAnimal lowers the drag again, 2 s later.
        set_drag(kSlowDrag);
        // With the volume off, the same pick-up can't fire a second time.
        other.set_active(false);
        if (Level1* level = Level1::instance.get()) {
            engine::set_active(level->trigger2, true);
            // The route leads on to the drop, so the driver is never left without a way.
            MapLine::point_at(level->trigger2.get());
        }
        startWalking();
        start_sequence(DelayPickAnimal());
    }
    if (tag == "Hospital") {
        set_drag(kSlowDrag);
        other.set_active(false);
        MapLine::point_at(nullptr);
        start_sequence(DelayDropAnimal());
    }
    if (tag == "SkyBox") engine::RenderSettings::set_skybox(Day1);
    if (tag == "SkyBoxRain") {
        engine::RenderSettings::set_skybox(Rain);
        // The rain is taken to be the rig's first child, so the order of the rig's children
        // matters.
        if (engine::SceneObject* rig = required(&Mode5Controll::VehicleCameraRig))
            if (engine::SceneObject* rain = rig->child(0)) rain->set_active(true);
    }
    if (tag == "Final1") {
        set_drag(kSlowDrag);
        start_sequence(DelayChangePlayer());
        // Driving goes off at once, while the change of player waits 3 s in DelayChangePlayer.
        kit::set_driving(&object(), false);
    }
    // oneTime is set on the first accepted contact, so touching the volume again can't start a
    // second completion. The level_over test keeps a level that is already lost from being won
    // while the truck rolls on into the finish.
    if (tag == "Final" && !oneTime && !level_over()) {
        oneTime = true;
        set_drag(kSlowDrag);
        start_sequence(DelayLevelCopmlete());
    }
    if (tag == "Final2") {
        set_drag(kSlowDrag);
        start_sequence(DelayLevelFree());
    }
}

// Timed from the contact: at 1.5 s the walking figure goes, the fade comes up and the waiting
// animal is hidden; at 2 s its counterpart on the truck appears and the truck can drive again. The
// exchange therefore happens under the fade.
engine::Sequence Mode5Controll::DelayPickAnimal() {
    co_await engine::wait_seconds(1.5);
    if (engine::Animator* dad = story_entry(Dad, "Dad")) dad->object().set_active(false);
    fading_screen(true);
    if (engine::SceneObject* waiting = story_entry(Mode6Animal, "Mode6Animal")) waiting->set_active(false);
    co_await engine::wait_seconds(0.5);
    if (engine::SceneObject* aboard = story_entry(TruckMode6Animal, "TruckMode6Animal"))
        aboard->set_active(true);
    set_drag(kReleaseDrag);
}

// After 2.5 s the animal leaves the truck under the fade, and the level completes in the same
// step.
engine::Sequence Mode5Controll::DelayDropAnimal() {
    co_await engine::wait_seconds(2.5);
    fading_screen(true);
    if (engine::SceneObject* aboard = story_entry(TruckMode6Animal, "TruckMode6Animal"))
        aboard->set_active(false);
    set_drag(kReleaseDrag);
    complete_level();
}

engine::Sequence Mode5Controll::DelayChangePlayer() {
    co_await engine::wait_seconds(3);
    if (cars* pair = cars::instance.get()) {
        engine::set_active(pair->point1, false);
        pair->SetPlayer();
    }
}

// Timed from the contact: the fade comes at 1 s, the level's closing scene at 2 s and
// levelCompleted at 7 s, which leaves 5 s to see the scene.
engine::Sequence Mode5Controll::DelayLevelCopmlete() {
    co_await engine::wait_seconds(1);
    fading_screen(true);
    co_await engine::wait_seconds(1);
    level_show(SaveData::Instance().CurrentLevelShip);
    engine::log_info("levelComplete");
    co_await engine::wait_seconds(5);
    complete_level();
}

// Sets the closing scene for one ship level. Levels 0, 3, 6 and 7 take the fade away to reveal the
// changed objects; 1 and 4 only play the particles and leave the fade as it is. Other numbers
// change nothing, and the caller completes the level all the same.
void Mode5Controll::level_show(int level) {
    switch (level) {
        case 0:
            set_active_required(&Mode5Controll::LoadLevel, false);
            fading_screen(false);
            set_active_required(&Mode5Controll::Elephant, true);
            celebrate();
            if (levelManager* manager = levelManager::instance.get()) manager->addObjects(kShipLevelCargo);
            break;
        case 1:
        case 4:
            celebrate();
            break;
        case 3:
            set_active_required(&Mode5Controll::Elephant, false);
            fading_screen(false);
            set_active_required(&Mode5Controll::LoadLevel3, true);
            celebrate();
            break;
        case 6:
            set_active_required(&Mode5Controll::CowGoat, false);
            fading_screen(false);
            celebrate();
            set_active_required(&Mode5Controll::LoadLevel7, true);
            break;
        case 7:
            set_active_required(&Mode5Controll::Zeerfa, false);
            set_active_required(&Mode5Controll::Buffalo, false);
            fading_screen(false);
            set_active_required(&Mode5Controll::LoadLevel8, true);
            break;
        default:
            break;
    }
}

engine::Sequence Mode5Controll::DelayLevelFree() {
    co_await engine::wait_seconds(6);
    if (freemode* free = freemode::instance.get()) {
        engine::set_active(free->MainPlayer, true);
        engine::set_active(free->MissionObjMain, true);
    }
    // Entry 10 exists only when the truck carries at least 11 cargo models, so the length is
    // checked before the entry is hidden.
    if (truckObjects* cargo = truckObjects::instance.get())
        if (kFreeMissionCargo < static_cast<int>(cargo->allObjects.size()))
            engine::set_active(cargo->allObjects[kFreeMissionCargo], false);
    // Comes last, so the free-mode player and mission objects are already switched on when this
    // truck goes off.
    object().set_active(false);
}
