#include "platform/engine/Engine.h"

#include <algorithm>

namespace engine {

// ---- destruction -----------------------------------------------------------------------------

void Engine::destroy(SceneObject* object) {
    if (!object || object->destroying_) return;
    std::vector<SceneObject*> stack{object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->destroying_ = true;
        for (SceneObject* c : o->children_) stack.push_back(c);
    }
    to_destroy_.push_back(object);
}

void Engine::destroy(Component* component) {
    if (!component || component->destroying_) return;
    if (std::find(components_to_destroy_.begin(), components_to_destroy_.end(), component) ==
        components_to_destroy_.end())
        components_to_destroy_.push_back(component);
}

void Engine::flush_destroyed() {
    while (!to_destroy_.empty() || !components_to_destroy_.empty()) {
        std::vector<SlotId> objects;
        for (SceneObject* o : to_destroy_) objects.push_back(o->slot_);
        to_destroy_.clear();
        std::vector<SlotId> comps;
        for (Component* c : components_to_destroy_) comps.push_back(c->slot_);
        components_to_destroy_.clear();
        for (SlotId id : objects)
            if (SceneObject* o = object_at(id)) destroy_now(*o);
        for (SlotId id : comps) {
            Component* c = component_at(id);
            if (!c) continue;
            disable_component(*c);
            stop_sequences(*c);
            if (c->created_) c->on_destroy();
            c->destroying_ = true;
            cancel_invokes(*c, "");
            std::erase(live_, c);
            std::erase(unstarted_, c);
            release_component(*c);
            auto& list = c->object_->components_;
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
    }
}

void Engine::release_component(Component& c) {
    ComponentSlot& s = components_slots_[c.slot_.index];
    s.component = nullptr;
    ++s.generation;
    free_components_.push_back(c.slot_.index);
}

void Engine::destroy_now(SceneObject& object) {
    // Pre-order list of the subtree.
    std::vector<SceneObject*> order;
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->destroying_ = true;
        order.push_back(o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    for (SceneObject* o : order) {
        o->active_in_hierarchy_ = false;
        for (auto& c : o->components_) {
            disable_component(*c);
            stop_sequences(*c);
        }
    }
    for (SceneObject* o : order)
        for (auto& c : o->components_) {
            if (c->created_ && !c->destroying_) c->on_destroy();
            c->destroying_ = true;
            cancel_invokes(*c, "");
        }
    std::erase_if(live_, [](Component* c) { return c->destroying_; });
    std::erase_if(unstarted_, [](Component* c) { return c->destroying_; });
    if (object.parent_)
        std::erase(object.parent_->children_, &object);
    else
        std::erase(roots_, &object);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        SceneObject* o = *it;
        for (auto& c : o->components_) release_component(*c);
        o->children_.clear();
        const std::uint32_t index = o->slot_.index;
        ObjectSlot& s = objects_[index];
        ++s.generation;
        s.object.reset();
        free_objects_.push_back(index);
    }
}

}  // namespace engine
