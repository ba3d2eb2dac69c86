/*
 * Keeps the scene tree's nodes: only local transforms are stored, and world values are computed by
 * walking up the parents on each call. A parent's scale stretches the offsets of its direct
 * children only and does not accumulate further down. Changes of activity, parent or components go
 * through the current Engine while the object is attached to the live tree; a staged object is
 * edited in place.
 */
#include "platform/engine/SceneObject.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace engine {

SceneObject::~SceneObject() = default;

void SceneObject::set_active(bool active) {
    // Outside the live tree only the object's own flag changes; active_in_hierarchy_ stays as it
    // was.
    if (Engine* e = Engine::current(); e && attached_)
        e->set_object_active(*this, active);
    else
        active_self_ = active;
}

SceneObject* SceneObject::child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

// Each round takes the first child of that name not being destroyed and never goes back: with two
// children "A", "A/B" gives nullptr when only the second holds a "B".
SceneObject* SceneObject::find_child(std::string_view path) const {
    const SceneObject* at = this;
    while (!path.empty() && at) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (SceneObject* c : at->children_)
            if (c->name_ == part && !c->destroying_) {
                next = c;
                break;
            }
        at = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    // Still at this means no part was read, so an empty path yields nullptr, not the object
    // itself.
    return const_cast<SceneObject*>(at == this ? nullptr : at);
}

std::string SceneObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

SceneObject& SceneObject::root() {
    SceneObject* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

void SceneObject::set_parent(SceneObject* parent, bool keep_world_pose) {
    if (parent == parent_ || parent == this) return;
    for (SceneObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // would make a cycle
    // Read before relinking, because both are computed through the old parent.
    const Vec3 wp = position();
    const Quat wr = rotation();
    if (Engine* e = Engine::current(); e && attached_) {
        e->reparent(*this, parent);
    } else {
        // Outside the live tree: out of the old parent's list, so that it is in one list only.
        Engine::unlink_staged(*this);
        if (parent) Engine::link_child(*this, *parent);
    }
    if (keep_world_pose) {
        set_position(wp);
        set_rotation(wr);
    }
}

Vec3 SceneObject::position() const {
    if (!parent_) return local_position_;
    return parent_->transform_point(local_position_);
}

void SceneObject::world_pose(Vec3& position, Quat& rotation) const {
    if (!parent_) {
        position = local_position_;
        rotation = local_rotation_;
        return;
    }
    // What transform_point and rotation() compute, in the same order, from the parent's pose.
    Vec3 p;
    Quat r;
    parent_->world_pose(p, r);
    const Vec3& s = parent_->local_scale_;
    const Vec3 scaled{local_position_.x * s.x, local_position_.y * s.y, local_position_.z * s.z};
    position = p + r * scaled;
    rotation = r * local_rotation_;
}

void SceneObject::set_position(const Vec3& world) {
    if (!parent_) {
        local_position_ = world;
        return;
    }
    // Undoes world_pose in reverse: with an unrotated parent at x = 10 and scale 2, world x = 14
    // gives rel 4 and local 2, and 10 + 2 * 2 is 14 again.
    const Vec3 rel = parent_->rotation().inverse() * (world - parent_->position());
    const Vec3 s = parent_->local_scale_;
    // On an axis scaled to 0 every local value lands on the parent, so 0 is stored instead of
    // dividing by zero.
    local_position_ = {s.x != 0 ? rel.x / s.x : 0, s.y != 0 ? rel.y / s.y : 0, s.z != 0 ? rel.z / s.z : 0};
}

Quat SceneObject::rotation() const {
    return parent_ ? parent_->rotation() * local_rotation_ : local_rotation_;
}

void SceneObject::set_rotation(const Quat& world) {
    // World is parent times local, so the inverse must stand on the left; quaternion products do
    // not commute.
    local_rotation_ = parent_ ? parent_->rotation().inverse() * world : world;
}

Vec3 SceneObject::transform_point(const Vec3& local) const {
    const Vec3 scaled{local.x * local_scale_.x, local.y * local_scale_.y, local.z * local_scale_.z};
    Vec3 p;
    Quat r;
    world_pose(p, r);
    return p + r * scaled;
}

void SceneObject::look_at(const Vec3& target) {
    const Vec3 d = target - position();
    // A target at the object's own position gives no direction, so the rotation is kept.
    if (d.length() > 1e-6f) set_rotation(Quat::look_rotation(d));
}

Component* SceneObject::add_component(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // The template overload fills moments_ before calling this one, so the flag can be decided
    // here. The component must not be null.
    if (c->moments_ != 0) has_ticking_ = true;
    components_.push_back(std::move(component));
    if (Engine* e = Engine::current(); e && attached_) e->attach_component(*this, *c);
    return c;
}

void SceneObject::keep_across_loads() {
    if (parent_) {
        log_error("keep_across_loads: \"" + path() + "\" is not a root object; ignored");
        return;
    }
    survives_loads_ = true;
}

}  // namespace engine
