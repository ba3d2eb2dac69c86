/*
 * Turns one contact into callbacks on components: deliver_contact gathers the receivers of both
 * sides, tell_all walks the components of one receiver, and tell picks the callback for the
 * moment. Whatever must outlast a callback is held as a Ref and looked up again before use,
 * because a callback may free an object or component.
 */
#include "platform/engine/Contacts.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

namespace engine {

namespace {

using Receivers = std::vector<Ref<SceneObject>>;

Receivers receivers_of(SceneObject& o) {
    Receivers out{Ref<SceneObject>(&o)};
    for (const auto& c : o.components()) {
        if (c->destroying()) continue;
        SceneObject* also = c->contact_receiver();
        // The object itself is already in the list, so a component naming its own object adds
        // nothing, nor do two components naming the same body.
        if (!also || std::any_of(out.begin(), out.end(), [&](const auto& r) { return r.get() == also; }))
            continue;
        out.emplace_back(also);
    }
    return out;
}

void tell(ContactMoment moment, Component& c, SceneObject& other) {
    switch (moment) {
        case ContactMoment::TriggerEnter:
            c.on_trigger_enter(other);
            break;
        case ContactMoment::TriggerExit:
            c.on_trigger_exit(other);
            break;
        case ContactMoment::CollisionEnter:
            c.on_collision_enter(other);
            break;
    }
}

// Every active component of `to`, told of `other`; the list is taken first, as a component may
// add or destroy components while it is told.
void tell_all(ContactMoment moment, SceneObject& to, const Ref<SceneObject>& other) {
    std::vector<Ref<Component>> comps;
    comps.reserve(to.components().size());
    for (const auto& c : to.components()) comps.emplace_back(c.get());
    for (const auto& ref : comps) {
        Component* c = ref.get();
        // Asked again for each component, since the one told before may have disabled this one or
        // freed `other`.
        if (!c || !c->is_active_and_enabled() || !other) continue;
        tell(moment, *c, *other);
    }
}

}  // namespace

void deliver_contact(ContactMoment moment, SceneObject& a, SceneObject& b) {
    // Taken before any callback runs; afterwards `a` and `b` may dangle, so only the Refs are
    // used.
    const Ref<SceneObject> ra(&a), rb(&b);
    const Receivers of_a = receivers_of(a), of_b = receivers_of(b);
    for (const auto& to : of_a)
        if (to && rb) tell_all(moment, *to, rb);
    for (const auto& to : of_b)
        if (to && ra) tell_all(moment, *to, ra);
}

}  // namespace engine
