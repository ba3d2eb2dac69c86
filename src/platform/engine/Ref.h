#pragma once
// Generational handles. A handle is a slot index plus the generation the slot had when the
// handle was made; once the target is destroyed the slot's generation moves on and every old
// handle reads as empty. Generations are never reused within a process, whichever engine gave
// them out, so a handle cannot name a later occupant of its slot nor another engine's object.
// Game code treats an empty handle as "missing".

#include <cstdint>
#include <type_traits>

namespace engine {

class SceneObject;
class Component;

struct SlotId {
    std::uint32_t index = 0;
    std::uint64_t generation = 0;  // 0 never names a live slot
    friend bool operator==(const SlotId&, const SlotId&) = default;
};

// Looks up live targets; implemented by the engine's object tables.
SceneObject* resolve_object(SlotId id);
Component* resolve_component(SlotId id);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* target);  // empty for nullptr
    // A handle to a component base (or derived) type when the target really is a T.
    template <class U>
    requires(!std::is_same_v<U, T> && std::is_base_of_v<Component, T> && std::is_base_of_v<Component, U>)
        Ref(const Ref<U>& other)
        : Ref(dynamic_cast<const T*>(other.get())) {}

    T* get() const;
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool empty() const { return get() == nullptr; }
    SlotId id() const { return id_; }
    static Ref from_id(SlotId id) {
        Ref r;
        r.id_ = id;
        return r;
    }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    SlotId id_;
};

}  // namespace engine
