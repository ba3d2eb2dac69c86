#pragma once
// A list of calls authored in a scene file (a button's click, "when the fade ends ...") plus
// listeners added at run time. Invoking runs the scene's list, then the added listeners.
// A call whose target is gone does nothing.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Value.h"

#include "platform/engine/Ref.h"

namespace engine {

struct MethodInfo;

struct EventCall {
    Ref<SceneObject> object;   // target object (for set_active) or the component's object
    Ref<Component> component;  // empty for set_active on an object
    const MethodInfo* method = nullptr;
    std::string method_name;
    Value arg;                    // the argument as authored (null when none)
    Ref<SceneObject> object_arg;  // the argument when it names an object
};

class Event {
public:
    void invoke() const;
    void add_listener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void remove_all_listeners() { listeners_.clear(); }
    std::vector<EventCall>& calls() { return calls_; }
    const std::vector<EventCall>& calls() const { return calls_; }
    std::size_t listener_count() const { return listeners_.size(); }

private:
    std::vector<EventCall> calls_;
    std::vector<std::function<void()>> listeners_;
};

}  // namespace engine
