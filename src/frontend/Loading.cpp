/*
 * Fills the image on its own object with game time and, once it is full, asks for the main menu.
 * Start looks the image up and empties it, and the updates do the rest.
 */
#include "frontend/Loading.h"

#include "platform/engine/Engine.h"
#include "progress/Scenes.h"

void Loading::on_start() {
    rectComponent = object().get_component<engine::RectLayout>();
    imageComp = object().get_component<engine::Image>();
    if (engine::Image* bar = required_once(&Loading::imageComp)) bar->set_fill_amount(0);
    nextScene = false;
}

void Loading::on_update() {
    engine::Image* bar = required_once(&Loading::imageComp);
    if (!bar) return;
    // Compares with exactly 1, so the switch depends on the fill stopping there and not running
    // past it.
    if (bar->fill_amount() != 1) {
        bar->set_fill_amount(static_cast<float>(bar->fill_amount() + engine::delta_time() * speed));
    } else if (!nextScene) {
        // By the enumeration member's name, the name the main-menu scene file registers.
        if (engine::Engine* e = engine::Engine::current()) e->load_scene(scene_name(Scenes::MainMenu));
        nextScene = true;
    }
}
