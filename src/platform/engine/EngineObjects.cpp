/*
 * Builds object trees outside the live scene, links them into it, and runs on_create, on_enable,
 * on_disable and on_start as their active state changes. A tree is first staged (slots allocated,
 * nothing run), then attach places it under a parent or among the roots, and then
 * activate_attached walks it from the top down. Copies of templates take the same path, with
 * references rewritten between staging and attaching. Creation queues each component in
 * unstarted_, which start_components later drains. Moments may call back into these methods, so
 * state flags are set before a moment is called and lists are walked from snapshots.
 */
#include "platform/engine/Engine.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

namespace engine {

// ---- staging ---------------------------------------------------------------------------------

SceneObject* Engine::new_staged_object(std::string name, std::size_t components, std::size_t children) {
    std::unique_ptr<SceneObject> o(new SceneObject());
    o->name_ = std::move(name);
    o->components_.reserve(components);
    o->children_.reserve(children);
    SceneObject* raw = o.get();
    allocate_object_slot(std::move(o));
    return raw;
}

// Ownership passes to the object here, while the slot holds a plain pointer. has_ticking_ lets
// attach skip the component walk for objects without per-frame moments.
void Engine::add_staged_component(SceneObject& object, std::unique_ptr<Component> component) {
    component->object_ = &object;
    allocate_component_slot(component.get());
    if (component->moments_ != 0) object.has_ticking_ = true;
    object.components_.push_back(std::move(component));
}

void Engine::link_child(SceneObject& child, SceneObject& parent) {
    child.parent_ = &parent;
    append_sibling(parent.children_, child);
}

void Engine::append_sibling(std::vector<SceneObject*>& list, SceneObject& object) {
    object.sibling_index_ = static_cast<std::uint32_t>(list.size());
    list.push_back(&object);
}

void Engine::unlink(SceneObject& object) {
    if (object.parent_)
        take_out(object.parent_->children_, object.parent_->first_shell_child_, object);
    else
        take_out(roots_, first_shell_root_, object);
}

void Engine::unlink_staged(SceneObject& object) {
    if (!object.parent_) return;
    take_out(object.parent_->children_, object.parent_->first_shell_child_, object);
    object.parent_ = nullptr;
}

// The stored place is checked before use, with a search of the whole list as fallback; an object
// that is not listed leaves everything unchanged. Siblings after the gap are renumbered: taking B
// out of A, B, C, D gives C place 1 and D place 2. The first shell moves along with them, so one
// at 3 becomes 2.
void Engine::take_out(std::vector<SceneObject*>& list, std::uint32_t& first_shell, SceneObject& object) {
    std::size_t at = object.sibling_index_;
    if (at >= list.size() || list[at] != &object) {
        at = static_cast<std::size_t>(std::find(list.begin(), list.end(), &object) - list.begin());
        if (at == list.size()) return;
    }
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
    for (std::size_t i = at; i < list.size(); ++i) list[i]->sibling_index_ = static_cast<std::uint32_t>(i);
    if (first_shell != SceneObject::kNoShell && first_shell > at) --first_shell;
}

// Releases a staged subtree bottom up without running any moment. The root is not removed from a
// parent's children, so one that has a parent must be unlinked first.
void Engine::discard_staged(SceneObject* root) {
    if (!root) return;
    for (SceneObject* c : root->children_) discard_staged(c);
    root->children_.clear();
    for (auto& c : root->components_) free_component_slot(c->slot_.index);
    free_object_slot(root->slot_.index);
}

// A parent already marked for destruction is passed over and the object becomes a root, so it does
// not die with that parent. Children are pushed in reverse so that the stack pops them in sibling
// order, which makes components enter the ticking list in pre-order.
void Engine::attach(SceneObject& object, SceneObject* parent) {
    const bool under = parent && !parent->destroying_;
    if (under)
        link_child(object, *parent);
    else
        append_sibling(roots_, object);
    const std::string scene = under ? parent->scene_ : scene_name_;
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->attached_ = true;
        o->scene_ = scene;
        if (o->has_ticking_)
            for (auto& c : o->components_) list_ticking(*c);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) {
            __builtin_prefetch(*it);
            stack.push_back(*it);
        }
    }
}

void Engine::activate_attached(SceneObject& object) {
    if (!object.parent_ || object.parent_->active_in_hierarchy_) activate_tree(object);
}

// ---- objects ---------------------------------------------------------------------------------

SceneObject* Engine::create_object(std::string name, SceneObject* parent) {
    SceneObject* o = new_staged_object(std::move(name));
    attach(*o, parent);
    activate_attached(*o);
    return o;
}

// Copies one object, then its children, recording each source and its copy in remap. References
// still point at the originals when this returns; instantiate rewrites them. Components and
// children being destroyed are left out, and a component whose type cannot be cloned is logged and
// skipped while the rest is still copied.
SceneObject* Engine::copy_tree(const SceneObject& src, SceneObject* parent, Remap& remap) {
    SceneObject* o = new_staged_object(src.name_, src.components_.size(), src.children_.size());
    o->tag_ = src.tag_;
    o->active_self_ = src.active_self_;
    o->local_position_ = src.local_position_;
    o->local_rotation_ = src.local_rotation_;
    o->local_scale_ = src.local_scale_;
    remap.objects[&src] = o;
    for (const auto& c : src.components_) {
        if (c->destroying_) continue;
        const TypeInfo* t = c->type();
        if (!t || !t->clone) {
            log_error("instantiate: a component of \"" + src.path() + "\" (" +
                      (t ? t->name : std::string("unregistered type")) + ") cannot be copied");
            continue;
        }
        std::unique_ptr<Component> copy = t->clone(*c);
        Component* raw = copy.get();
        add_staged_component(*o, std::move(copy));
        remap.components[c.get()] = raw;
    }
    if (parent) link_child(*o, *parent);
    for (const SceneObject* child : src.children_)
        if (!child->destroying_) copy_tree(*child, o, remap);
    return o;
}

SceneObject* Engine::instantiate(const SceneObject& templ, SceneObject* parent) {
    return instantiate(templ, templ.position(), templ.rotation(), parent);
}

SceneObject* Engine::instantiate(const SceneObject& templ, const Vec3& position, const Quat& rotation,
                                 SceneObject* parent) {
    Remap remap;
    SceneObject* copy = copy_tree(templ, nullptr, remap);
    // Done after the whole tree is copied, since a field may refer to an object that comes later
    // in it. The walk along base covers inherited fields too.
    for (auto& [from, to] : remap.components)
        for (const TypeInfo* t = to->type(); t; t = t->base)
            for (const FieldInfo& f : t->fields) f.remap(to, remap);
    attach(*copy, parent);
    // The pose is set once the parent is linked and before any moment runs, so on_create already
    // sees the requested position and rotation.
    copy->set_position(position);
    copy->set_rotation(rotation);
    activate_attached(*copy);
    return copy;
}

void Engine::reparent(SceneObject& child, SceneObject* parent) {
    const bool was_active = child.active_in_hierarchy_;
    // unlink picks the list to edit from parent_, so it has to run before parent_ is cleared.
    unlink(child);
    child.parent_ = nullptr;
    if (parent) {
        link_child(child, *parent);
        child.survives_loads_ = false;
    } else {
        append_sibling(roots_, child);
    }
    const bool now_active = child.active_self_ && (!parent || parent->active_in_hierarchy_);
    // Moments run only if the effective state changes: moving an active child under an inactive
    // parent disables its subtree, while a move between two active parents runs nothing.
    if (was_active && !now_active) {
        child.active_in_hierarchy_ = true;
        deactivate_tree(child);
    } else if (!was_active && now_active) {
        activate_tree(child);
    }
}

// ---- moments ---------------------------------------------------------------------------------

void Engine::create_component(Component& c) {
    if (c.created_) return;
    // Set before on_create, so a nested activation or enable cannot create the component twice. It
    // is also queued for on_start by then.
    c.created_ = true;
    c.unstarted_index_ = static_cast<std::uint32_t>(unstarted_.size());
    unstarted_.push_back(&c);
    c.on_create();
}

void Engine::enable_component(Component& c) {
    if (c.in_enabled_state_) return;
    // The flag changes before the call, so a component that disables itself inside on_enable still
    // gets its matching on_disable.
    c.in_enabled_state_ = true;
    c.on_enable();
}

void Engine::disable_component(Component& c) {
    if (!c.in_enabled_state_) return;
    c.in_enabled_state_ = false;
    c.on_disable();
}

void Engine::activate_tree(SceneObject& o) {
    if (!o.active_self_ || o.active_in_hierarchy_ || o.destroying_) return;
    o.active_in_hierarchy_ = true;
    // The components and children as they are now (a moment may add or remove some), on stacks
    // that nested calls grow past this call's part and shrink back; read by index, as a nested
    // call may move them.
    struct Restore {
        std::vector<Component*>& comps;
        std::vector<SceneObject*>& children;
        std::size_t comps_mark, children_mark;
        ~Restore() {
            comps.resize(comps_mark);
            children.resize(children_mark);
        }
    } restore{activating_components_, activating_children_, activating_components_.size(),
              activating_children_.size()};
    // Example of the shared stack: an outer call with three components uses entries 0 to 2; a
    // nested call with two uses 3 and 4, then shrinks the stack back to three before the outer
    // loop goes on.
    for (auto& c : o.components_) activating_components_.push_back(c.get());
    const std::size_t comps_end = activating_components_.size();
    for (std::size_t i = restore.comps_mark; i < comps_end; ++i) {
        Component* c = activating_components_[i];
        if (!o.active_in_hierarchy_) return;  // a moment switched the object off again
        if (c->destroying_) continue;
        // on_create runs even for a disabled component; enabled_ is read afterwards because
        // on_create may change it.
        create_component(*c);
        if (c->enabled_ && o.active_in_hierarchy_) enable_component(*c);
    }
    // Taken after the components' moments, so children they added are included. Those already
    // activated return at once from activate_tree.
    activating_children_.insert(activating_children_.end(), o.children_.begin(), o.children_.end());
    const std::size_t children_end = activating_children_.size();
    for (std::size_t i = restore.children_mark; i < children_end; ++i)
        __builtin_prefetch(activating_children_[i]);
    for (std::size_t i = restore.children_mark; i < children_end; ++i) {
        if (!o.active_in_hierarchy_) return;
        // The next child's components are read after this child's subtree: ask for them now.
        if (i + 1 < children_end) prefetch_components(*activating_children_[i + 1]);
        activate_tree(*activating_children_[i]);
    }
}

// Parents are disabled before their children. Sequences are stopped as well, so they do not resume
// when the object is activated again.
void Engine::deactivate_tree(SceneObject& o) {
    if (!o.active_in_hierarchy_) return;
    o.active_in_hierarchy_ = false;
    std::vector<Component*> comps;
    for (auto& c : o.components_) comps.push_back(c.get());
    for (Component* c : comps) {
        disable_component(*c);
        stop_sequences(*c);
    }
    const std::vector<SceneObject*> children = o.children_;
    for (SceneObject* child : children) deactivate_tree(*child);
}

// active_self_ is recorded even when nothing runs. Under an inactive parent, the new value takes
// effect when activate_tree reaches this object from above.
void Engine::set_object_active(SceneObject& o, bool active) {
    if (o.active_self_ == active) return;
    o.active_self_ = active;
    if (!o.attached_ || o.destroying_) return;
    if (o.parent_ && !o.parent_->active_in_hierarchy_) return;
    if (active)
        activate_tree(o);
    else
        deactivate_tree(o);
}

// On an inactive or staged object only the flag changes, and activate_tree reads it later.
// Disabling a component this way does not stop its sequences, unlike deactivating its object.
void Engine::set_component_enabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    if (!c.object_ || !c.object_->attached_ || !c.object_->active_in_hierarchy_ || c.destroying_) return;
    if (enabled) {
        create_component(c);
        enable_component(c);
    } else {
        disable_component(c);
    }
}

void Engine::attach_component(SceneObject& object, Component& c) {
    c.object_ = &object;
    allocate_component_slot(&c);
    list_ticking(c);
    // On an active object, on_create and on_enable run before this returns; otherwise they wait
    // for activate_tree. Both flags are read again because on_create may switch off the component
    // or its object.
    if (object.active_in_hierarchy_) {
        create_component(c);
        if (c.enabled_ && object.active_in_hierarchy_) enable_component(c);
    }
}

// Example: the batch holds A, a disabled B, and C, whose on_start creates D. A and C start, B goes
// to the waiting list, D is appended after it, and the next call finds B and D at places 0 and 1.
void Engine::start_components() {
    if (unstarted_.empty()) return;
    // Nothing is released while the starts run (destruction waits for the end of the frame), so
    // the batch's entries stay valid; components created meanwhile go to the fresh list. The lists
    // trade buffers instead of being rebuilt, so frames in which components wait allocate nothing.
    start_batch_.swap(unstarted_);
    unstarted_.clear();
    start_waiting_.clear();
    // A scene's worth of components waits here at once: ask for the ones a few steps ahead, and
    // for their objects, so that their reads overlap.
    constexpr std::size_t kAhead = 8;
    const std::size_t n = start_batch_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 2 * kAhead < n) __builtin_prefetch(start_batch_[i + 2 * kAhead]);
        if (i + kAhead < n)
            if (const Component* next = start_batch_[i + kAhead]) __builtin_prefetch(next->object_);
        Component* c = start_batch_[i];
        if (!c) continue;
        if (c->destroying_ || c->started_) {
            c->unstarted_index_ = Component::kNotListed;
            continue;
        }
        // Checked at each component's turn, so an earlier on_start can still hold back a later
        // component by disabling it or its object.
        if (c->enabled_ && c->object_->active_in_hierarchy_) {
            c->unstarted_index_ = Component::kNotListed;
            c->started_ = true;
            c->on_start();
        } else {
            start_waiting_.push_back(c);
        }
    }
    start_batch_.clear();
    for (Component* c : unstarted_)
        if (c) start_waiting_.push_back(c);
    // Places changed when the two lists were joined, so each component's stored index is rewritten
    // to match its new position.
    for (std::size_t i = 0; i < start_waiting_.size(); ++i)
        start_waiting_[i]->unstarted_index_ = static_cast<std::uint32_t>(i);
    unstarted_.swap(start_waiting_);
    start_waiting_.clear();
}

}  // namespace engine
