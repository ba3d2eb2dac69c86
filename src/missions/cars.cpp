/*
 * Moves driving control between two trucks: on_start records the active one and switches the
 * second off, and SetPlayer reverses that.
 */
#include "missions/cars.h"

#include "gameplay/GameController.h"
#include "gameplay/KitLink.h"

void cars::on_start() {
    instance = this;
    if (GameController* gc = GameController::instance.get()) Truck1 = gc->Activeplayer;
    if (engine::SceneObject* second = required(&cars::Truck2)) kit::set_driving(second, false);
}

void cars::on_destroy() {
    // Only the current holder clears the reference, so a later instance stays registered.
    if (instance.get() == this) instance = {};
}

void cars::SetPlayer() {
    set_active_required(&cars::point2, true);
    if (engine::SceneObject* first = Truck1.get()) kit::set_driving(first, false);
    if (engine::SceneObject* second = required(&cars::Truck2)) kit::set_driving(second, true);
}
