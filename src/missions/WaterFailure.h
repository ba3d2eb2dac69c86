#pragma once
// Falling into water ends the level, once: a vehicle that bobs in and out of a water volume, or
// touches a second one, after the level has ended (its failure or completion text or panel is
// shown) makes no further splash and no second failure.

#include "gameplay/GameController.h"
#include "gameplay/KitLink.h"
#include "platform/engine/Engine.h"

namespace water_failure {

inline bool level_over(const GameController& gc) {
    const Game_Dialogues& e = gc.Game_Elements;
    for (const auto* panel : {&e.levelFailedText, &e.LevelFailed, &e.levelCompleteText, &e.LevelComplete})
        if (const engine::SceneObject* o = panel->get(); o && o->active_self()) return true;
    return false;
}

// Splashes at `where` (with `splash`) and fails the level of the scene's gameplay controller.
inline void fall_in(const engine::Vec3& where, bool splash) {
    GameController* gc = GameController::instance.get();
    if (!gc || level_over(*gc)) return;
    if (splash)
        if (engine::SceneObject* particles = gc->waterSplashParticles.get())
            // The template waits hidden in the scene; its copy is the splash.
            if (engine::SceneObject* copy = engine::instantiate(particles, where, engine::Quat{}))
                copy->set_active(true);
    kit::disable_follow_camera();
    gc->levelFail(FailReason::Water);
}

}  // namespace water_failure
