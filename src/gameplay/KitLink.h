#pragma once
// The few things level play asks of the vehicle kit and of physics bodies: find the scene's
// driving controller, switch a vehicle's driving controller on or off, switch off the follow
// camera, set a body's drag, put a vehicle at a pose. Each does nothing where the object or the
// component is missing.
//
// Header-only so that every game folder can use it without linking level play.

#include "platform/engine/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle_kit/DrivingController.h"
#include "platform/vehicle_kit/FollowCamera.h"

namespace kit {

// The object of the scene's driving controller (enabled or not) on an active object, or nullptr.
inline engine::SceneObject* driving_vehicle() {
    vehicle_kit::DrivingController* first = vehicle_kit::DrivingController::first_active();
    return first ? &first->object() : nullptr;
}

// Switches the driving controller on `vehicle`; false when it has none.
inline bool set_driving(engine::SceneObject* vehicle, bool enabled) {
    auto* c = vehicle ? vehicle->get_component<vehicle_kit::DrivingController>() : nullptr;
    if (c) c->set_enabled(enabled);
    return c != nullptr;
}

inline bool driving_enabled(const engine::SceneObject* vehicle) {
    auto* c = vehicle ? vehicle->get_component<vehicle_kit::DrivingController>() : nullptr;
    return c && c->enabled();
}

// Switches off the scene's follow camera; false when there is none.
inline bool disable_follow_camera() {
    auto* c = engine::find_first<vehicle_kit::FollowCamera>();
    if (c) c->set_enabled(false);
    return c != nullptr;
}

// Sets the drag of the physics body on `object`; false when it has none.
inline bool set_drag(engine::SceneObject* object, float drag) {
    auto* body = object ? object->get_component<physics::PhysicsBody>() : nullptr;
    if (body) body->drag = drag;
    return body != nullptr;
}

// Puts `object` at a world pose; a physics body on it is moved along (a teleport).
inline void place(engine::SceneObject* object, const engine::Vec3& position, const engine::Quat& rotation) {
    if (!object) return;
    object->set_position(position);
    object->set_rotation(rotation);
    if (auto* body = object->get_component<physics::PhysicsBody>(); body && body->is_active_and_enabled())
        body->move_to(position, rotation);
}

}  // namespace kit
