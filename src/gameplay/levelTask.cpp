/*
 * Moves a transport mission on by hiding one trigger, showing the next and pointing the route line
 * at it. taskCompleted leads from trigger1 to trigger2, animalLoaded from trigger2 to trigger3,
 * and levelCompleted or levelCompleted2 ends the trip. They share oneTime: taskCompleted and
 * levelCompleted2 run while it is false and set it, animalLoaded and levelCompleted run while it
 * is true and clear it. Cargo changes go through levelManager, and the ending through
 * GameController.
 */
#include "gameplay/levelTask.h"

#include "gameplay/GameController.h"
#include "gameplay/levelManager.h"
#include "gameplay/truckObjects.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "progress/SaveData.h"
#include "scene/MapLine.h"

void levelTask::on_create() {
    instance = this;
    set_active_required(&levelTask::trigger1, true);
    set_active_required(&levelTask::trigger2, false);
    set_active_required(&levelTask::trigger3, false);
    MapLine::point_at(mapPoint1.get());
}

void levelTask::on_destroy() {
    if (instance.get() == this) instance = nullptr;
}

void levelTask::startWalking() {
    if (engine::Animator* dad = required(&levelTask::Dad)) dad->set_bool("walk", true);
    if (engine::Animator* son = Son.get()) son->set_bool("walk", true);
}

void levelTask::taskCompleted() {
    // A repeated call before animalLoaded stops here, so the step is not counted twice.
    if (oneTime) return;
    ++taskNumber;
    engine::set_active(point1_Objects, false);
    engine::set_active(trigger1, false);
    set_active_required(&levelTask::trigger2, true);
    // Model 0 is the cargo carried to the farm; with `level3` set, the truck's cargo stays as it
    // is until animalLoaded.
    if (!level3)
        if (levelManager* manager = levelManager::instance.get()) manager->addObjects(0);
    MapLine::point_at(trigger2.get());
    oneTime = true;
}

void levelTask::screenFade() {
    set_active_required(&levelTask::fadingScreen, true);
}

void levelTask::loadAnimal() {
    set_active_required(&levelTask::carController, false);
    set_active_required(&levelTask::loadAnimalInTruck, true);
}

void levelTask::animalLoaded() {
    if (!oneTime) return;
    set_active_required(&levelTask::carController, true);
    ++taskNumber;
    engine::set_active(trigger2, false);
    set_active_required(&levelTask::trigger3, true);
    if (levelManager* manager = levelManager::instance.get()) manager->addObjects(animalNo);
    if (truckObjects* truck = truckObjects::instance.get()) truck->startAfterLoad();
    MapLine::point_at(trigger3.get());
    oneTime = false;
}

void levelTask::levelCompleted2() {
    engine::log_diagnostic(oneTime ? "True" : "False");
    if (oneTime) return;
    GameController* controller = GameController::instance.get();
    if (controller) {
        const int chosen = SaveData::Instance().finalPlayer();
        // The saved choice is checked before it is used as an index: with three players, 0 to 2
        // pass, while -1 or 3 activates nobody and the level still completes.
        if (chosen >= 0 && chosen < static_cast<int>(controller->players.size()))
            engine::set_active(controller->players[chosen], true);
    }
    engine::set_active(trigger3, false);
    if (levelManager* manager = levelManager::instance.get()) manager->deleteObjects();
    MapLine::point_at(nullptr);
    if (controller) controller->levelCompleted();
    oneTime = true;
}

void levelTask::levelCompleted() {
    if (!oneTime) return;
    ++taskNumber;
    set_active_required(&levelTask::point2_Objects, true);
    engine::set_active(trigger3, false);
    if (levelManager* manager = levelManager::instance.get()) manager->deleteObjects();
    MapLine::point_at(nullptr);
    if (GameController* controller = GameController::instance.get()) controller->levelCompleted();
    oneTime = false;
}
