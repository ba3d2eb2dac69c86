/*
 * Moves the driven truck onto this object whenever the set piece is enabled, and leaves the scene
 * running if no truck is driven.
 */
#include "missions/truckAtSetPiece.h"

#include "gameplay/KitLink.h"
#include "platform/engine/Log.h"
#include "platform/physics/Physics.h"

void truckAtSetPiece::on_enable() {
    engine::SceneObject* truck = kit::driving_vehicle();
    if (!truck) {
        engine::log_error("truckAtSetPiece: no truck is driven; the set piece plays without it (\"" +
                          object().path() + "\")");
        return;
    }
    kit::place(truck, object().position(), object().rotation());
    // Moving the truck does not by itself take away its speed, so both velocities are zeroed;
    // otherwise it could roll or spin off the mark.
    if (auto* body = truck->get_component<physics::PhysicsBody>()) {
        body->set_velocity({0, 0, 0});
        body->set_angular_velocity({0, 0, 0});
    }
}
