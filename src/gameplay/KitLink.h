#pragma once
// The few things level play asks of the vehicle kit and of physics bodies: find the scene's
// driving controller, switch a vehicle's driving controller on or off, switch off the follow
// camera, set a body's drag, put a vehicle at a pose. The kit's driving controller and follow
// camera are reached through the registry by their registered names; where they are not
// registered (or a vehicle carries none) the step does nothing.
//
// Header-only so that every game folder can use it without linking level play.

#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/physics/Physics.h"

namespace kit {

inline constexpr std::string_view kDrivingController = "DrivingController";
inline constexpr std::string_view kFollowCamera = "FollowCamera";

// The component of the registered type `type` (or a type built on it) on `object`.
inline engine::Component* component_of(const engine::SceneObject* object, std::string_view type) {
    const engine::TypeInfo* wanted = engine::Registry::instance().type(type);
    if (!object || !wanted) return nullptr;
    for (const auto& c : object->components())
        if (!c->destroying() && c->type() && c->type()->is_a(*wanted)) return c.get();
    return nullptr;
}

namespace detail {
inline engine::Component* first_in(const engine::SceneObject& o, const engine::TypeInfo& wanted) {
    if (!o.active_in_hierarchy()) return nullptr;
    for (const auto& c : o.components())
        if (!c->destroying() && c->enabled() && c->type() && c->type()->is_a(wanted)) return c.get();
    for (const engine::SceneObject* child : o.children())
        if (engine::Component* found = first_in(*child, wanted)) return found;
    return nullptr;
}
}  // namespace detail

// The first enabled component of `type` on an active loaded object (pre-order over the roots).
inline engine::Component* find_first(std::string_view type) {
    const engine::TypeInfo* wanted = engine::Registry::instance().type(type);
    engine::Engine* e = engine::Engine::current();
    if (!wanted || !e) return nullptr;
    for (const engine::SceneObject* root : e->roots())
        if (engine::Component* found = detail::first_in(*root, *wanted)) return found;
    return nullptr;
}

// The object of the scene's active driving controller, or nullptr.
inline engine::SceneObject* driving_vehicle() {
    engine::Component* c = find_first(kDrivingController);
    return c ? &c->object() : nullptr;
}

// Switches the driving controller on `vehicle`; false when it has none.
inline bool set_driving(engine::SceneObject* vehicle, bool enabled) {
    engine::Component* c = component_of(vehicle, kDrivingController);
    if (c) c->set_enabled(enabled);
    return c != nullptr;
}

inline bool driving_enabled(const engine::SceneObject* vehicle) {
    const engine::Component* c = component_of(vehicle, kDrivingController);
    return c && c->enabled();
}

// Switches off the scene's follow camera component; false when there is none.
inline bool disable_follow_camera() {
    engine::Component* c = find_first(kFollowCamera);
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
