#pragma once
// A node of the scene tree: name, tag, active flag, transform, components and children.
// Objects are owned by the engine; hold them across frames with Ref<SceneObject>.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace engine {

class SceneObject {
public:
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    // Exact, case-sensitive.
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    // Runs the moments of the subtree's components at once (pre-order).
    void set_active(bool active);

    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    SceneObject* child(std::size_t index) const;
    // A descendant by relative path ("Panel/Button"), active or not; nullptr when missing.
    SceneObject* find_child(std::string_view path) const;
    // Moves this object under `parent` (nullptr: a root of its scene). Keeps the world pose.
    void set_parent(SceneObject* parent, bool keep_world_pose = true);
    // Path from its root, "Canvas/Panel/Button".
    std::string path() const;
    SceneObject& root();

    // Transform. Local values are relative to the parent; world values are computed.
    const Vec3& local_position() const { return local_position_; }
    void set_local_position(const Vec3& p) { local_position_ = p; }
    const Quat& local_rotation() const { return local_rotation_; }
    void set_local_rotation(const Quat& q) { local_rotation_ = q; }
    const Vec3& local_scale() const { return local_scale_; }
    void set_local_scale(const Vec3& s) { local_scale_ = s; }
    Vec3 position() const;
    void set_position(const Vec3& world);
    Quat rotation() const;
    void set_rotation(const Quat& world);
    // World rotation as Euler degrees.
    Vec3 euler_angles() const { return rotation().to_euler(); }
    void set_euler_angles(const Vec3& degrees) { set_rotation(Quat::from_euler(degrees)); }
    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
    Vec3 transform_point(const Vec3& local) const;
    // World position and rotation at once, one step per ancestor (position() alone asks each
    // ancestor again for its own); the same values as position() and rotation().
    void world_pose(Vec3& position, Quat& rotation) const;
    void look_at(const Vec3& world_target);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T>
    T* get_component() const;
    template <class T>
    std::vector<T*> get_components() const;
    // Searches this object, then its descendants (pre-order). Without `include_inactive` an
    // inactive object, root or child, yields nothing, nor do its descendants.
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const;
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const;
    template <class T>
    T* get_component_in_parent() const;
    // Adds a component; its moments run at once when the object is active.
    template <class T, class... Args>
    T* add_component(Args&&... args);
    Component* add_component(std::unique_ptr<Component> component);

    // Only for roots: the whole tree survives later scene loads.
    void keep_across_loads();
    bool survives_loads() const { return survives_loads_; }
    const std::string& scene() const { return scene_; }
    SlotId slot_id() const { return slot_; }
    bool destroying() const { return destroying_; }

private:
    friend class Engine;
    SceneObject() = default;

    std::string name_;
    std::string tag_ = "Untagged";
    std::string scene_;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;
    bool attached_ = false;  // part of the live tree (not a staging copy)
    bool survives_loads_ = false;
    bool destroying_ = false;
    // Some component of it has a per-frame moment (or had: it is not cleared), so that attaching
    // a tree reads only those objects' components.
    bool has_ticking_ = false;
    static constexpr std::uint32_t kNoShell = UINT32_MAX;
    // Place in its parent's children_ (in the engine's roots_ for a root).
    std::uint32_t sibling_index_ = 0;
    // Where the first destroyed shell sits in children_ until the end of the frame (kNoShell: none).
    std::uint32_t first_shell_child_ = kNoShell;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 local_position_;
    Quat local_rotation_;
    Vec3 local_scale_{1, 1, 1};
    SlotId slot_;
};

namespace detail {
// A component as a T, or nullptr: for a final T its exact type decides (a comparison of type
// identities), otherwise dynamic_cast walks the class hierarchy.
template <class T>
T* component_cast(Component* c) {
    if constexpr (std::is_final_v<T>)
        return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    else
        return dynamic_cast<T*>(c);
}
}  // namespace detail

template <class T>
T* SceneObject::get_component() const {
    for (const auto& c : components_)
        if (auto* t = detail::component_cast<T>(c.get()); t && !c->destroying()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::get_components() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = detail::component_cast<T>(c.get()); t && !c->destroying()) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::get_component_in_children(bool include_inactive) const {
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    if (T* t = get_component<T>()) return t;
    for (SceneObject* c : children_)
        if (T* t = c->get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::get_components_in_children(bool include_inactive) const {
    std::vector<T*> out;
    if (!include_inactive && !active_in_hierarchy_) return out;
    for (T* t : get_components<T>()) out.push_back(t);
    for (SceneObject* c : children_)
        for (T* t : c->get_components_in_children<T>(include_inactive)) out.push_back(t);
    return out;
}

template <class T>
T* SceneObject::get_component_in_parent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (T* t = o->get_component<T>()) return t;
    return nullptr;
}

template <class T, class... Args>
T* SceneObject::add_component(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    static_cast<Component&>(*component).moments_ = detail::moments_of<T>();
    return static_cast<T*>(add_component(std::move(component)));
}

// Handle implementations (need both classes complete).
template <class T>
Ref<T>::Ref(const T* target) {
    if (target) id_ = target->slot_id();
}

template <class T>
T* Ref<T>::get() const {
    if (id_.generation == 0) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>) {
        return resolve_object(id_);
    } else {
        return static_cast<T*>(resolve_component(id_));
    }
}

}  // namespace engine
