#include "platform/engine/Component.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"

namespace engine {

namespace {
const std::string kNoName;
}

const TypeInfo* Component::type() const {
    if (!type_) type_ = Registry::instance().type_of(*this);
    return type_;
}

const std::string& Component::type_name() const {
    const TypeInfo* t = type();
    return t ? t->name : kNoName;
}

void Component::set_enabled(bool enabled) {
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
    if (Engine* e = Engine::current()) e->invoke(*this, method, delay, -1);
}

void Component::invoke_repeating(std::string_view method, double delay, double interval) {
    if (Engine* e = Engine::current()) e->invoke(*this, method, delay, interval < 0 ? 0 : interval);
}

void Component::cancel_invokes() {
    if (Engine* e = Engine::current()) e->cancel_invokes(*this, "");
}

void Component::cancel_invoke(std::string_view method) {
    if (Engine* e = Engine::current(); e && !method.empty()) e->cancel_invokes(*this, method);
}

bool Component::is_invoking(std::string_view method) const {
    Engine* e = Engine::current();
    return e && e->is_invoking(*this, method);
}

}  // namespace engine
