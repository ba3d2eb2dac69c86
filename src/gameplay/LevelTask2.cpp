/*
 * Moves a transport mission through its stages by switching trigger objects and retargeting the
 * map line. Creation shows trigger1; then either taskCompleted, or loadAnimal followed by
 * animalLoaded, adds objects through levelManager and opens trigger2. The completion methods
 * delete those objects, clear the line and tell GameController. They share the latch `oneTime`:
 * loading sets it, and levelCompleted needs it set and clears it.
 */
#include "gameplay/LevelTask2.h"

#include "gameplay/GameController.h"
#include "gameplay/levelManager.h"
#include "gameplay/truckObjects.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "progress/SaveData.h"
#include "scene/MapLine.h"

void LevelTask2::on_create() {
    instance = this;
    set_active_required(&LevelTask2::trigger1, true);
    set_active_required(&LevelTask2::trigger2, false);
    MapLine::point_at(mapPoint1.get());
}

void LevelTask2::on_destroy() {
    if (instance.get() == this) instance = nullptr;
}

void LevelTask2::taskCompleted() {
    if (oneTime) return;
    ++taskNumber;
    engine::set_active(trigger1, false);
    set_active_required(&LevelTask2::trigger2, true);
    if (levelManager* manager = levelManager::instance.get()) manager->addObjects(0);
    MapLine::point_at(trigger2.get());
    oneTime = true;
}

void LevelTask2::screenFade() {
    set_active_required(&LevelTask2::fadingScreen, true);
}

void LevelTask2::loadAnimal() {
    set_active_required(&LevelTask2::carController, false);
    engine::set_active(trigger1, false);
    set_active_required(&LevelTask2::loadAnimalInTruck, true);
}

// Gives back the driving controls that loadAnimal switched off, and adds the objects numbered
// AnimalNo where taskCompleted uses 0.
void LevelTask2::animalLoaded() {
    if (oneTime) return;
    set_active_required(&LevelTask2::carController, true);
    ++taskNumber;
    set_active_required(&LevelTask2::trigger2, true);
    if (levelManager* manager = levelManager::instance.get()) manager->addObjects(AnimalNo);
    if (truckObjects* truck = truckObjects::instance.get()) truck->startAfterLoad();
    MapLine::point_at(trigger2.get());
    oneTime = true;
}

void LevelTask2::levelCompleted() {
    if (!oneTime) return;
    ++taskNumber;
    if (levelManager* manager = levelManager::instance.get()) manager->deleteObjects();
    MapLine::point_at(nullptr);
    if (GameController* controller = GameController::instance.get()) controller->levelCompleted();
    oneTime = false;
}

// Expects the latch to be clear, the opposite of levelCompleted, so it does nothing once a loading
// step has set it. Setting it at the end blocks a second completion.
void LevelTask2::levelCompleted2() {
    engine::log_diagnostic(oneTime ? "True" : "False");
    if (oneTime) return;
    GameController* controller = GameController::instance.get();
    if (controller) {
        const int chosen = SaveData::Instance().finalPlayer();
        // A saved choice outside the list activates no vehicle, but the level still completes.
        if (chosen >= 0 && chosen < static_cast<int>(controller->players.size()))
            engine::set_active(controller->players[chosen], true);
    }
    engine::set_active(trigger2, false);
    if (levelManager* manager = levelManager::instance.get()) manager->deleteObjects();
    MapLine::point_at(nullptr);
    if (controller) controller->levelCompleted();
    oneTime = true;
}
