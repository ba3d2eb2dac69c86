#pragma once
// Base of every behaviour, engine or game.
//
// Lifecycle (the engine calls these; game classes override only what they need):
//   on_create   once, when the object is first active in the hierarchy (at once when it already is)
//   on_enable   each time the component becomes enabled on an active object (after on_create)
//   on_start    once, at the start of the first frame after it is created, active and enabled
//   on_update   every frame while started, enabled and active; on_late_update after all updates
//   on_disable  when it stops being enabled-and-active (also before on_destroy)
//   on_destroy  once, when the object or component is destroyed (end of the frame)
// Scene loads create components in pre-order (parent before children, children in order).
// Timed sequences end when the object is deactivated or destroyed, not when the component is
// only disabled. Delayed and repeating calls keep running while the object is inactive and end
// when the component is destroyed.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/Ref.h"
#include "platform/engine/Sequence.h"

namespace engine {

struct TypeInfo;
class Component;

namespace detail {
// The per-frame moments a component type overrides: the engine walks only components that have one.
enum : std::uint8_t { kOnUpdate = 1, kOnLateUpdate = 2, kOnIkPass = 4, kEveryMoment = 7 };
// A moment counts as overridden unless T plainly inherits the base's (one declared where this
// cannot see it, private or protected, counts as overridden).
template <class T>
constexpr std::uint8_t moments_of() {
    std::uint8_t m = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::on_update), void (Component::*)()>; })
        m |= kOnUpdate;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::on_late_update), void (Component::*)()>; })
        m |= kOnLateUpdate;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::on_ik_pass), void (Component::*)(int)>; })
        m |= kOnIkPass;
    return m;
}
}  // namespace detail

class Component {
public:
    virtual ~Component() = default;
    Component& operator=(const Component&) = delete;

    SceneObject& object() const { return *object_; }
    bool enabled() const { return enabled_; }
    // Runs on_enable / on_disable at once when the object is active.
    void set_enabled(bool enabled);
    bool is_active_and_enabled() const;
    // The registered type name, or "" for an unregistered type.
    const std::string& type_name() const;
    const TypeInfo* type() const { return type_ ? type_ : find_type(); }
    SlotId slot_id() const { return slot_; }
    bool destroying() const { return destroying_; }

    virtual void on_create() {}
    virtual void on_enable() {}
    virtual void on_start() {}
    virtual void on_update() {}
    virtual void on_late_update() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    virtual void on_trigger_enter(SceneObject& other) {}
    virtual void on_trigger_exit(SceneObject& other) {}
    virtual void on_collision_enter(SceneObject& other) {}
    // An object that hears of this object's contacts besides the object itself (a collider's body
    // on an ancestor), nullptr for none (see Contacts.h).
    virtual SceneObject* contact_receiver() const { return nullptr; }
    virtual void on_ik_pass(int layer) {}

    // Runs the sequence at once up to its first wait. Does nothing (with an error line) when the
    // object is not active. Returns an id for stop_sequence, 0 when it did not start or already ended.
    std::uint64_t start_sequence(Sequence sequence);
    void stop_sequence(std::uint64_t id);
    void stop_all_sequences();
    // Calls the registered method `method` of this component after `delay` seconds of game time
    // (a negative delay counts as 0). An unknown name is a console error and nothing else happens.
    void invoke(std::string_view method, double delay);
    void invoke_repeating(std::string_view method, double delay, double interval);
    void cancel_invokes();
    void cancel_invoke(std::string_view method);
    bool is_invoking(std::string_view method) const;

    // The registered name of the field at `address` inside this component (fields of base types
    // included), "" when no registered field lives there.
    std::string field_name(const void* address) const;

protected:
    // References a scene must provide. The field is named by its member; an empty one makes the
    // step do nothing and logs one error line with the field's registered name and the object,
    // e.g. `Level_Selections.LoadingScreen is not set ("Canvas")`.
    //   if (Image* bar = required(&Loading::imageComp)) bar->set_fill_amount(0);
    template <class Owner, class T>
    T* required(Ref<T> Owner::*member) const {
        return required(field_of(member));
    }
    // For steps that run every frame: reports an empty field only the first time it is found empty.
    template <class Owner, class T>
    T* required_once(Ref<T> Owner::*member) const {
        return required_once(field_of(member));
    }
    // Shows or hides a scene object the scene must provide.
    template <class Owner>
    void set_active_required(Ref<SceneObject> Owner::*member, bool active) const {
        set_active_required(field_of(member), active);
    }
    // The same for a field chosen at run time, passed by reference: it must be a field of this
    // component for the message to name it.
    template <class T>
    T* required(const Ref<T>& field) const {
        T* target = field.get();
        if (!target) report_missing(&field, false);
        return target;
    }
    template <class T>
    T* required_once(const Ref<T>& field) const {
        T* target = field.get();
        if (!target) report_missing(&field, true);
        return target;
    }
    void set_active_required(const Ref<SceneObject>& field, bool active) const;

    Component() = default;
    // Copies carry no engine bookkeeping: a copy belongs to no object until the engine attaches it.
    Component(const Component& other) : moments_(other.moments_), enabled_(other.enabled_) {}

private:
    friend class Engine;
    friend class SceneObject;
    friend class Registry;
    static constexpr std::uint32_t kNotListed = UINT32_MAX;
    template <class Owner, class F>
    const F& field_of(F Owner::*member) const {
        static_assert(std::is_base_of_v<Component, Owner>, "a field of a component type");
        return static_cast<const Owner*>(this)->*member;
    }
    const TypeInfo* find_type() const;
    // Logs that the field at `field` is empty; with `once`, only the first time for that field.
    void report_missing(const void* field, bool once) const;

    SceneObject* object_ = nullptr;
    mutable const TypeInfo* type_ = nullptr;
    SlotId slot_;
    std::uint8_t moments_ = detail::kEveryMoment;  // per-frame moments to run (all when the type is unknown)
    std::uint32_t ticking_index_ = kNotListed;     // place in the engine's per-frame list
    std::uint32_t unstarted_index_ = kNotListed;   // place in the engine's list of components to start
    int invokes_ = 0;                              // pending delayed calls
    bool destroy_queued_ = false;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool destroying_ = false;
    bool in_enabled_state_ = false;  // on_enable ran without a matching on_disable
    int sequences_ = 0;
    mutable std::uint64_t missing_reported_ = 0;  // one bit per registered field, in lookup order
};

}  // namespace engine

#include "platform/engine/SceneObject.h"
