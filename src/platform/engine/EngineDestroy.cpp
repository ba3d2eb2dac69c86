#include "platform/engine/Engine.h"

#include <algorithm>

namespace engine {

// ---- destruction -----------------------------------------------------------------------------

void Engine::destroy(SceneObject* object) {
    // The loop below marks the whole subtree, so a child of an object already queued is not queued
    // again.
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
    if (!component || component->destroying_ || component->destroy_queued_) return;
    component->destroy_queued_ = true;
    components_to_destroy_.push_back(component);
}

void Engine::flush_destroyed() {
    // Moments run in here may queue more, so this repeats until both queues stay empty.
    while (!to_destroy_.empty() || !components_to_destroy_.empty()) {
        // Ids, not pointers: an entry that an earlier one took down with it no longer resolves and
        // is skipped.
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
            end_invokes(*c, nullptr);
            // Has to come before the erase below, which deletes the component.
            release_component(*c);
            auto& list = c->object_->components_;
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
    }
}

void Engine::release_component(Component& c) {
    unlist(c);
    free_component_slot(c.slot_.index);
}

void Engine::destroy_now(SceneObject& object) {
    // Pre-order list of the subtree, on a buffer that a nested call (from a moment) grows past
    // this call's part and shrinks back; read by index, as a nested call may move it.
    struct Restore {
        std::vector<SceneObject*>& order;
        std::size_t mark;
        ~Restore() { order.resize(mark); }
    } restore{destroy_order_, destroy_order_.size()};
    std::vector<SceneObject*>& stack = destroy_stack_;  // no moment runs while it is in use
    stack.clear();
    stack.push_back(&object);
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->destroying_ = true;
        destroy_order_.push_back(o);
        // The next passes read every component: ask for them all now rather than one by one.
        prefetch_components(*o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
            if ((*it)->attached_) {  // not a shell destroyed earlier this frame
                __builtin_prefetch(*it);
                stack.push_back(*it);
            }
    }
    const std::size_t begin = restore.mark, end = destroy_order_.size();
    for (std::size_t i = begin; i < end; ++i) {
        SceneObject* o = destroy_order_[i];
        o->active_in_hierarchy_ = false;
        for (auto& c : o->components_) {
            disable_component(*c);
            stop_sequences(*c);
        }
    }
    for (std::size_t i = begin; i < end; ++i)
        for (auto& c : destroy_order_[i]->components_) {
            if (c->created_ && !c->destroying_) c->on_destroy();
            c->destroying_ = true;
            end_invokes(*c, nullptr);
        }
    SceneObject* parent = object.parent_;
    for (std::size_t i = end; i-- > begin;) {
        SceneObject* o = destroy_order_[i];
        for (auto& c : o->components_) release_component(*c);
        o->children_.clear();
        if (o == &object) {
            // Removing it from its list one at a time would cost every sibling per destroyed
            // object: it stays listed as an empty, inactive shell until drop_dead_roots, in the
            // same frame.
            o->components_.clear();
            o->attached_ = false;
            std::vector<SceneObject*>& list = parent ? parent->children_ : roots_;
            std::uint32_t& first_shell = parent ? parent->first_shell_child_ : first_shell_root_;
            if (parent && first_shell == SceneObject::kNoShell) shell_parents_.push_back(parent->slot_);
            // Not at its place (which would be a fault of the bookkeeping): the whole list is searched.
            const std::uint32_t at =
                o->sibling_index_ < list.size() && list[o->sibling_index_] == o ? o->sibling_index_ : 0;
            first_shell = std::min(first_shell, at);
            dead_roots_.push_back(std::move(objects_[o->slot_.index].object));
        }
        free_object_slot(o->slot_.index);
    }
}

void Engine::drop_dead_roots() {
    if (dead_roots_.empty()) return;
    // Closes up a list from its first shell on; the objects before it keep their places untouched.
    const auto drop_shells = [](std::vector<SceneObject*>& list, std::uint32_t first) {
        std::size_t at = first;
        for (std::size_t i = first; i < list.size(); ++i) {
            SceneObject* o = list[i];
            if (!o->attached_) continue;
            o->sibling_index_ = static_cast<std::uint32_t>(at);
            list[at++] = o;
        }
        if (at < list.size()) list.resize(at);
    };
    if (first_shell_root_ != SceneObject::kNoShell) drop_shells(roots_, first_shell_root_);
    first_shell_root_ = SceneObject::kNoShell;
    // A parent destroyed since let go of its children already.
    for (SlotId id : shell_parents_)
        if (SceneObject* p = object_at(id)) {
            if (p->first_shell_child_ != SceneObject::kNoShell)
                drop_shells(p->children_, p->first_shell_child_);
            p->first_shell_child_ = SceneObject::kNoShell;
        }
    shell_parents_.clear();
    dead_roots_.clear();
}

}  // namespace engine
