#include "gameplay/levelTimeLimit.h"

#include "gameplay/GameController.h"
#include "platform/engine/Engine.h"

void levelTimeLimit::on_enable() {
    GameController* gc = GameController::instance.get();
    if (!gc) return;
    gc->LevelTime = static_cast<float>(seconds);
    engine::set_active(gc->Game_Elements.Timer, shown);
}
