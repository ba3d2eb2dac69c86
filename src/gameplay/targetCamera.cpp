#include "gameplay/targetCamera.h"

#include "gameplay/GameController.h"
#include "gameplay/KitLink.h"
#include "progress/SaveData.h"

void targetCamera::on_start() {
    invoke("GetPlayer", 2.5);
}

void targetCamera::GetPlayer() {
    GameController* controller = GameController::instance.get();
    if (!controller) return;
    player = controller->Activeplayer;
    const int mode = SaveData::Instance().ModeID();
    if (mode == 1 || mode == 6) kit::set_driving(player.get(), false);
}

namespace {

// The vehicle whose driving controller is on, first in the scene's order; nullptr when none is.
engine::SceneObject* driven_vehicle() {
    const vehicle_kit::DrivingController* first = nullptr;
    for (const vehicle_kit::DrivingController* c : vehicle_kit::DrivingController::created())
        if (!c->destroying() && c->enabled() && c->object().active_in_hierarchy() &&
            (!first || engine::comes_before(*c, *first)))
            first = c;
    return first ? const_cast<engine::SceneObject*>(&first->object()) : nullptr;
}

}  // namespace

void targetCamera::on_late_update() {
    engine::SceneObject* target = player.get();
    if (!target) return;  // it follows only once it has taken the truck
    if (followDriven)
        if (engine::SceneObject* driven = driven_vehicle()) target = driven;
    object().set_position(target->position() + offset);
}
