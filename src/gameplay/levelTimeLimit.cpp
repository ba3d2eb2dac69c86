#include "gameplay/levelTimeLimit.h"

#include "gameplay/GameController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/UI.h"

void levelTimeLimit::on_enable() {
    GameController* gc = GameController::instance.get();
    if (!gc) return;
    gc->LevelTime = static_cast<float>(seconds);
    engine::set_active(gc->Game_Elements.Timer, shown);
    // The display shows the new limit at once, not at the next tick of the countdown.
    int minutes = 0, secs = 0;
    if (engine::TextLabel* label = gc->Game_Elements.Timer_txt.get())
        label->set_text(GameController::countdown_text(gc->LevelTime, minutes, secs));
}
