/*
 * Carries out a component's requests by forwarding them to the current engine: enabling, sequences
 * and delayed calls. Without an engine these requests do nothing, or return 0 or false, except
 * enabling, which then just sets the flag. Type names, field names and missing-reference messages
 * all rest on the type record looked up in the registry.
 */
#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

namespace engine {

namespace {
// Lives at namespace scope because type_name returns a reference, which must outlive the call.
const std::string kNoName;
}

const TypeInfo* Component::find_type() const {
    // A null result is not remembered as an answer: type() comes back here on its next call and
    // asks the registry again.
    type_ = Registry::instance().type_of(*this);
    return type_;
}

const std::string& Component::type_name() const {
    const TypeInfo* t = type();
    return t ? t->name : kNoName;
}

void Component::set_enabled(bool enabled) {
    // A component with no object yet only stores the flag, so no on_enable or on_disable runs from
    // here.
    if (Engine* e = Engine::current(); e && object_)
        e->set_component_enabled(*this, enabled);
    else
        enabled_ = enabled;
}

bool Component::is_active_and_enabled() const {
    return enabled_ && object_ && object_->active_in_hierarchy() && !destroying_;
}

std::uint64_t Component::start_sequence(Sequence sequence) {
    Engine* e = Engine::current();
    return e ? e->start_sequence(*this, std::move(sequence)) : 0;
}

void Component::stop_sequence(std::uint64_t id) {
    if (Engine* e = Engine::current()) e->stop_sequence(*this, id);
}

void Component::stop_all_sequences() {
    if (Engine* e = Engine::current()) e->stop_sequences(*this);
}

void Component::invoke(std::string_view method, double delay) {
    // The interval of -1 marks a single call. invoke_repeating raises negative intervals to 0, so
    // -2 cannot be mistaken for it.
    if (Engine* e = Engine::current()) e->invoke(*this, method, delay, -1);
}

void Component::invoke_repeating(std::string_view method, double delay, double interval) {
    if (Engine* e = Engine::current()) e->invoke(*this, method, delay, interval < 0 ? 0 : interval);
}

void Component::cancel_invokes() {
    if (Engine* e = Engine::current()) e->cancel_invokes(*this, "");
}

void Component::cancel_invoke(std::string_view method) {
    // An empty name stops here, since cancel_invokes passes one to cancel everything.
    if (Engine* e = Engine::current(); e && !method.empty()) e->cancel_invokes(*this, method);
}

std::string Component::field_name(const void* address) const {
    const TypeInfo* t = type();
    const FieldInfo* f = t ? t->field_at(this, address) : nullptr;
    return f ? f->name : std::string();
}

void Component::report_missing(const void* field, bool once) const {
    const TypeInfo* t = type();
    std::size_t index = 0;
    const FieldInfo* f = t ? t->field_at(this, field, &index) : nullptr;
    // The mask has 64 bits, so a field at index 64 or above, or an unregistered one, is logged
    // every time even with `once`. Index 3 uses bit value 8: the first call sets it, the next
    // returns early. Calls without `once` neither test nor set bits.
    if (once && f && index < 64) {
        const std::uint64_t bit = std::uint64_t{1} << index;
        if (missing_reported_ & bit) return;
        missing_reported_ |= bit;
    }
    const std::string where = object_ ? object_->path() : std::string();
    log_error(type_name() + "." + (f ? f->name : std::string("<unregistered field>")) + " is not set (\"" +
              where + "\")");
}

void Component::set_active_required(const Ref<SceneObject>& field, bool active) const {
    if (SceneObject* o = required(field)) o->set_active(active);
}

bool Component::is_invoking(std::string_view method) const {
    Engine* e = Engine::current();
    return e && e->is_invoking(*this, method);
}

}  // namespace engine
