#include "platform/engine/Engine.h"

#include <algorithm>
#include <cassert>

#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Registry.h"
#include "platform/engine/SceneLoader.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
}  // namespace

SceneObject* resolve_object(SlotId id) {
    return g_current ? g_current->object_at(id) : nullptr;
}
Component* resolve_component(SlotId id) {
    return g_current ? g_current->component_at(id) : nullptr;
}

namespace detail {
double sequence_clock() {
    return g_current ? g_current->time() : 0;
}
double sequence_real_clock() {
    return g_current ? g_current->unscaled_time() : 0;
}
std::uint64_t sequence_frame() {
    return g_current ? g_current->frame_count() : 0;
}
}  // namespace detail

// ---- engine ----------------------------------------------------------------------------------

Engine::Engine(std::string assets_dir) : assets_dir_(std::move(assets_dir)) {
    assert(!g_current && "only one engine may exist at a time");
    g_current = this;
    objects_.emplace_back();  // slot 0 is never used
    components_slots_.emplace_back();
}

Engine::~Engine() {
    pending_.reset();
    std::vector<SceneObject*> roots = roots_;
    for (SceneObject* r : roots) destroy_now(*r);
    for (auto& run : sequences_)
        if (run->root) run->root.destroy();
    sequences_.clear();
    systems_.clear();
    owned_systems_.clear();
    g_current = nullptr;
}

Engine* Engine::current() {
    return g_current;
}

void Engine::add_system(EngineSystem* system) {
    systems_.push_back(system);
}

void Engine::remove_system(EngineSystem* system) {
    std::erase(systems_, system);
}

EngineSystem* Engine::adopt_system(std::unique_ptr<EngineSystem> system) {
    EngineSystem* s = system.get();
    owned_systems_.push_back(std::move(system));
    add_system(s);
    return s;
}

void Engine::tick(double unscaled_dt) {
    if (unscaled_dt < 0) unscaled_dt = 0;
    ++frame_count_;
    time_scale_ = pending_time_scale_;
    unscaled_dt_ = unscaled_dt;
    delta_time_ = unscaled_dt * time_scale_;
    time_ += delta_time_;
    unscaled_time_ += unscaled_dt;
    for (EngineSystem* s : systems_) s->begin_frame(unscaled_dt);

    run_pending_scene();
    start_components();
    MainThreadQueue::instance().drain();

    if (time_scale_ > 0) {
        fixed_accumulator_ += delta_time_;
        while (fixed_accumulator_ >= kFixedStep - kTimeEpsilon) {
            fixed_accumulator_ -= kFixedStep;
            for (EngineSystem* s : systems_) s->fixed_step(kFixedStep);
        }
    }

    // Indexes, not iterators: components added during the walk go to the end (and wait for
    // their start anyway); destroyed ones stay until the end of the frame.
    auto for_each_running = [this](auto moment) {
        for (std::size_t i = 0; i < live_.size(); ++i) {
            Component* c = live_[i];
            if (c->started_ && c->enabled_ && !c->destroying_ && c->object_->active_in_hierarchy_) moment(*c);
        }
    };
    for_each_running([](Component& c) { c.on_update(); });
    run_invokes();
    run_sequences();
    for_each_running([](Component& c) { c.on_late_update(); });
    for_each_running([](Component& c) { c.on_ik_pass(0); });
    flush_destroyed();
    for (EngineSystem* s : systems_) s->render();
    Prefs::commit();
}

// ---- slots -----------------------------------------------------------------------------------

SlotId Engine::allocate_object_slot(std::unique_ptr<SceneObject> object) {
    std::uint32_t index;
    if (!free_objects_.empty()) {
        index = free_objects_.back();
        free_objects_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(objects_.size());
        objects_.emplace_back();
    }
    objects_[index].object = std::move(object);
    const SlotId id{index, objects_[index].generation};
    objects_[index].object->slot_ = id;
    return id;
}

SlotId Engine::allocate_component_slot(Component* component) {
    std::uint32_t index;
    if (!free_components_.empty()) {
        index = free_components_.back();
        free_components_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(components_slots_.size());
        components_slots_.emplace_back();
    }
    components_slots_[index].component = component;
    const SlotId id{index, components_slots_[index].generation};
    component->slot_ = id;
    return id;
}

SceneObject* Engine::object_at(SlotId id) const {
    if (id.index == 0 || id.index >= objects_.size()) return nullptr;
    const ObjectSlot& s = objects_[id.index];
    return s.generation == id.generation ? s.object.get() : nullptr;
}

Component* Engine::component_at(SlotId id) const {
    if (id.index == 0 || id.index >= components_slots_.size()) return nullptr;
    const ComponentSlot& s = components_slots_[id.index];
    return s.generation == id.generation ? s.component : nullptr;
}

// ---- shorthands ------------------------------------------------------------------------------

void set_active(SceneObject* object, bool active) {
    if (object) object->set_active(active);
}
void set_active(const Ref<SceneObject>& object, bool active) {
    set_active(object.get(), active);
}
SceneObject* instantiate(const SceneObject* templ, const Vec3& position, const Quat& rotation) {
    Engine* e = Engine::current();
    return e && templ ? e->instantiate(*templ, position, rotation) : nullptr;
}
void destroy(SceneObject* object) {
    if (Engine* e = Engine::current()) e->destroy(object);
}
SceneObject* find_object(std::string_view name) {
    Engine* e = Engine::current();
    return e ? e->find_object(name) : nullptr;
}
double time_scale() {
    return Engine::current() ? Engine::current()->time_scale() : 1;
}
void set_time_scale(double scale) {
    if (Engine* e = Engine::current()) e->set_time_scale(scale);
}
double delta_time() {
    return Engine::current() ? Engine::current()->delta_time() : 0;
}
double game_time() {
    return Engine::current() ? Engine::current()->time() : 0;
}

}  // namespace engine
