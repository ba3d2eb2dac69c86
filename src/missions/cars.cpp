/*
 * Keeps the second truck out of the player's control at the start, then swaps control over in
 * SetPlayer, which relies on the Truck1 reference that on_start took from the game controller.
 */
#include "missions/cars.h"

#include "gameplay/GameController.h"
#include "gameplay/KitLink.h"
#include "scene/MapLine.h"

void cars::on_start() {
    instance = this;
    // Replaces whatever Truck1 was set to; without a controller the earlier value stays.
    if (GameController* gc = GameController::instance.get()) Truck1 = gc->Activeplayer;
    if (engine::SceneObject* second = required(&cars::Truck2)) kit::set_driving(second, false);
}

void cars::on_destroy() {
    if (instance.get() == this) instance = {};
}

void cars::SetPlayer() {
    set_active_required(&cars::point2, true);
    // The route line now leads the second truck to its target.
    if (engine::SceneObject* target = point2.get()) MapLine::point_at(target);
    // The first truck gives up control before the second gets it, so the two are not set driving
    // together.
    if (engine::SceneObject* first = Truck1.get()) kit::set_driving(first, false);
    if (engine::SceneObject* second = required(&cars::Truck2)) kit::set_driving(second, true);
}
