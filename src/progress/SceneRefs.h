#pragma once
// References a scene must provide. An empty one makes the step do nothing and logs one error
// line naming the component's field, e.g. `Level_Selections.LoadingScreen is not set ("Canvas")`.

#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"

inline void report_missing(const engine::Component& owner, std::string_view field) {
    engine::log_error(owner.type_name() + "." + std::string(field) + " is not set (\"" +
                      owner.object().path() + "\")");
}

// The target, or nullptr after reporting the field.
template <class T>
T* required(const engine::Ref<T>& ref, const engine::Component& owner, std::string_view field) {
    T* target = ref.get();
    if (!target) report_missing(owner, field);
    return target;
}

// For steps that run every frame: reports the field only the first time it is found empty.
template <class T>
T* required_once(const engine::Ref<T>& ref, const engine::Component& owner, std::string_view field,
                 bool& reported) {
    T* target = ref.get();
    if (!target && !reported) report_missing(owner, field);
    reported = reported || !target;
    return target;
}

// Shows or hides a scene object the scene must provide.
inline void set_active_required(const engine::Ref<engine::SceneObject>& object, bool active,
                                const engine::Component& owner, std::string_view field) {
    if (engine::SceneObject* o = required(object, owner, field)) o->set_active(active);
}
