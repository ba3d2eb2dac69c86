#pragma once
// References a scene must provide that sit inside a record or a list of a component (where the
// registry cannot name them): an empty one makes the step do nothing and logs one error line
// with the name given, e.g. `PlayerSelection.Selection_UI.PlayBtn is not set ("Controller")`.

#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

inline void report_unset(const engine::Component& owner, std::string_view name) {
    engine::log_error(owner.type_name() + "." + std::string(name) + " is not set (\"" +
                      owner.object().path() + "\")");
}

// The target, or nullptr after reporting `name`.
template <class T>
T* required_named(const engine::Ref<T>& ref, const engine::Component& owner, std::string_view name) {
    T* target = ref.get();
    if (!target) report_unset(owner, name);
    return target;
}

// For steps that run every frame: reports only while `reported` is still false.
template <class T>
T* required_named_once(const engine::Ref<T>& ref, const engine::Component& owner, std::string_view name,
                       bool& reported) {
    T* target = ref.get();
    if (!target && !reported) report_unset(owner, name);
    reported = reported || !target;
    return target;
}

inline void set_active_named(const engine::Ref<engine::SceneObject>& ref, bool active,
                             const engine::Component& owner, std::string_view name) {
    if (engine::SceneObject* o = required_named(ref, owner, name)) o->set_active(active);
}
