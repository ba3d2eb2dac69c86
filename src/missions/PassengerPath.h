#pragma once
// What the walking passengers share: their waypoints are scene objects, reached ones are
// destroyed, and the passenger faces the first one still there.

#include <initializer_list>

#include "platform/engine/Engine.h"

namespace passenger_path {

inline bool present(const engine::Ref<engine::SceneObject>& waypoint) {
    const engine::SceneObject* o = waypoint.get();
    return o && !o->destroying();
}

// Turns `walker` towards the first waypoint still present; keeps its heading when none is.
inline void face_first(engine::SceneObject& walker,
                       std::initializer_list<const engine::Ref<engine::SceneObject>*> path) {
    for (const auto* waypoint : path)
        if (present(*waypoint)) {
            walker.look_at(waypoint->get()->position());
            return;
        }
}

// Destroys a reached waypoint; one already gone is ignored.
inline void reach(const engine::Ref<engine::SceneObject>& waypoint) {
    if (present(waypoint)) engine::destroy(waypoint.get());
}

}  // namespace passenger_path
