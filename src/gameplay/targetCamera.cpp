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

void targetCamera::on_late_update() {
    if (engine::SceneObject* truck = player.get()) object().set_position(truck->position() + offset);
}
