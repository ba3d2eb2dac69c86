/*
 * Reacts to the walking character's trigger contacts by showing or hiding the controller's
 * enter-truck button. The stored game mode decides whether the level manager's truckEnter flag is
 * consulted before the button is shown.
 */
#include "missions/thirdPersonDetection.h"

#include "gameplay/GameController.h"
#include "gameplay/levelManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"

namespace {

// Without a level manager the answer is no, so the button stays as it is.
bool truck_may_be_entered() {
    const levelManager* manager = levelManager::instance.get();
    return manager && manager->truckEnter;
}

void show_enter_button(bool shown) {
    if (GameController* gc = GameController::instance.get()) engine::set_active(gc->enterTruckBtn, shown);
}

}  // namespace

void thirdPersonDetection::on_trigger_enter(engine::SceneObject& other) {
    if (!other.compare_tag("TruckEnter")) return;
    // A missing "Mode" entry reads as 0 and falls to default, which shows nothing.
    switch (engine::Prefs::get_int("Mode", 0)) {
        case 1:
            // Only this mode waits for permission; modes 2 and 6 show the button at once.
            if (truck_may_be_entered()) show_enter_button(true);
            break;
        case 2:
            engine::log_diagnostic("ddd");
            show_enter_button(true);
            break;
        case 6:
            engine::log_diagnostic("Enter Mode 6");
            show_enter_button(true);
            break;
        default:
            break;
    }
}

void thirdPersonDetection::on_trigger_exit(engine::SceneObject& other) {
    if (truck_may_be_entered()) show_enter_button(false);
}
