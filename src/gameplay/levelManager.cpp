/*
 * Takes a level from an incoming phone call to the player driving. One second after start the call
 * panel appears; acceptCall swaps the walking character for its copy and, in stored modes 1 and 6,
 * activates the level through GameController. callDone swaps the characters back and shows
 * goToTheTruck, then startLevel turns on driving for the vehicle that GetPlayer stored 0.2 seconds
 * after start. addObjects and deleteObjects serve the later cargo steps and share obj, the model
 * shown last.
 */
#include "gameplay/levelManager.h"

#include <string>

#include "gameplay/GameController.h"
#include "gameplay/KitLink.h"
#include "gameplay/truckObjects.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "progress/ProgressKeys.h"

namespace {

int stored_mode() {
    return engine::Prefs::get_int(progress_keys::kMode, 0);
}

void copy_pose(engine::SceneObject* to, const engine::SceneObject* from) {
    if (!to || !from) return;
    to->set_position(from->position());
    to->set_rotation(from->rotation());
}

}  // namespace

void levelManager::on_start() {
    instance = this;
    invoke("GetPlayer", 0.2);
    start_sequence(ring());
}

void levelManager::on_destroy() {
    // Another levelManager may have started since and taken `instance`; clearing it without this
    // test would drop the live one.
    if (instance.get() == this) instance = nullptr;
}

engine::Sequence levelManager::ring() {
    co_await engine::wait_seconds(1);
    set_active_required(&levelManager::phoneCallPanel, true);
}

void levelManager::GetPlayer() {
    // Assigned only when a vehicle is found, so an earlier `player` is kept otherwise.
    if (engine::SceneObject* vehicle = kit::driving_vehicle()) player = vehicle;
}

void levelManager::acceptCall() {
    set_active_required(&levelManager::phoneCallPanel, false);
    if (engine::Animator* anim = required(&levelManager::characterAnim)) anim->set_bool("call", true);
    GameController* controller = GameController::instance.get();
    const int mode = stored_mode();
    if (controller && mode == 1) controller->ActiveLevel();
    if (controller && mode == 6) controller->ActiveLevelHeleped();
    engine::SceneObject* original = required(&levelManager::orignalCharacter);
    engine::SceneObject* fake = required(&levelManager::fakeCharacter);
    if (original) original->set_active(false);
    if (fake) {
        fake->set_active(true);
        // The copy takes over where the character stood; callDone copies the pose back the other
        // way.
        copy_pose(fake, original);
    }
}

void levelManager::callDone() {
    engine::SceneObject* original = required(&levelManager::orignalCharacter);
    engine::SceneObject* fake = fakeCharacter.get();
    if (original) {
        original->set_active(true);
        copy_pose(original, fake);
    }
    engine::set_active(fake, false);
    set_active_required(&levelManager::goToTheTruck, true);
}

void levelManager::startLevel() {
    if (engine::SceneObject* vehicle = player.get()) kit::set_driving(vehicle, true);
    GameController* controller = GameController::instance.get();
    if (controller && stored_mode() == 1) controller->activeLevelTask();
    if (controller) engine::set_active(controller->truckSound, true);
}

void levelManager::addObjects(int num) {
    truckObjects* truck = truckObjects::instance.get();
    if (!truck) {
        engine::log_error("levelManager.addObjects: no truck carries truckObjects; cargo " +
                          std::to_string(num) + " is not shown");
        return;
    }
    for (const auto& cargo : truck->allObjects) engine::set_active(cargo, false);
    // With three models, 0 to 2 can pass while -1 and 3 are logged. The cargo is hidden by then,
    // so a bad number leaves none shown and `obj` unchanged.
    if (num < 0 || num >= static_cast<int>(truck->allObjects.size()) || !truck->allObjects[num]) {
        engine::log_error("truckObjects.allObjects has no entry " + std::to_string(num) + " (\"" +
                          truck->object().path() + "\")");
        return;
    }
    obj = truck->allObjects[num];
    obj->set_active(true);
}

void levelManager::deleteObjects() {
    engine::set_active(obj, false);
}
