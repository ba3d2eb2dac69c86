#include "platform/engine/Engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <filesystem>
#include <mutex>
#include <thread>

#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Registry.h"
#include "platform/engine/SceneLoader.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
constexpr double kEpsilon = 1e-6;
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

// ---- background loads ------------------------------------------------------------------------

struct AsyncLoad::Shared {
    std::atomic<float> progress{0};
    std::atomic<bool> ready{false};
    std::unique_ptr<SceneSource> source;
    std::thread worker;
};

float AsyncLoad::progress() const {
    if (done_) return 1.0f;
    return std::min(shared_->progress.load(), 0.9f);
}

AsyncLoad::~AsyncLoad() {
    if (shared_ && shared_->worker.joinable()) shared_->worker.join();
}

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
        while (fixed_accumulator_ >= kFixedStep - kEpsilon) {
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

// ---- staging ---------------------------------------------------------------------------------

SceneObject* Engine::new_staged_object(std::string name) {
    std::unique_ptr<SceneObject> o(new SceneObject());
    o->name_ = std::move(name);
    SceneObject* raw = o.get();
    allocate_object_slot(std::move(o));
    return raw;
}

void Engine::add_staged_component(SceneObject& object, std::unique_ptr<Component> component) {
    component->object_ = &object;
    allocate_component_slot(component.get());
    object.components_.push_back(std::move(component));
}

void Engine::link_child(SceneObject& child, SceneObject& parent) {
    child.parent_ = &parent;
    parent.children_.push_back(&child);
}

void Engine::discard_staged(SceneObject* root) {
    if (!root) return;
    for (SceneObject* c : root->children_) discard_staged(c);
    root->children_.clear();
    for (auto& c : root->components_) {
        ComponentSlot& s = components_slots_[c->slot_.index];
        s.component = nullptr;
        ++s.generation;
        free_components_.push_back(c->slot_.index);
    }
    ObjectSlot& s = objects_[root->slot_.index];
    const std::uint32_t index = root->slot_.index;
    ++s.generation;
    s.object.reset();
    free_objects_.push_back(index);
}

void Engine::attach(SceneObject& object, SceneObject* parent) {
    const bool under = parent && !parent->destroying_;
    if (under)
        link_child(object, *parent);
    else
        roots_.push_back(&object);
    const std::string scene = under ? parent->scene_ : scene_name_;
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->attached_ = true;
        o->scene_ = scene;
        for (auto& c : o->components_) live_.push_back(c.get());
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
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

SceneObject* Engine::copy_tree(const SceneObject& src, SceneObject* parent, Remap& remap) {
    SceneObject* o = new_staged_object(src.name_);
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
    for (auto& [from, to] : remap.components)
        for (const TypeInfo* t = to->type(); t; t = t->base)
            for (const FieldInfo& f : t->fields) f.remap(to, remap);
    attach(*copy, parent);
    copy->set_position(position);
    copy->set_rotation(rotation);
    activate_attached(*copy);
    return copy;
}

void Engine::reparent(SceneObject& child, SceneObject* parent) {
    const bool was_active = child.active_in_hierarchy_;
    if (child.parent_)
        std::erase(child.parent_->children_, &child);
    else
        std::erase(roots_, &child);
    child.parent_ = nullptr;
    if (parent) {
        link_child(child, *parent);
        child.survives_loads_ = false;
    } else {
        roots_.push_back(&child);
    }
    const bool now_active = child.active_self_ && (!parent || parent->active_in_hierarchy_);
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
    c.created_ = true;
    unstarted_.push_back(&c);
    c.on_create();
}

void Engine::enable_component(Component& c) {
    if (c.in_enabled_state_) return;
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
    std::vector<Component*> comps;
    comps.reserve(o.components_.size());
    for (auto& c : o.components_) comps.push_back(c.get());
    for (Component* c : comps) {
        if (!o.active_in_hierarchy_) return;  // a moment switched the object off again
        if (c->destroying_) continue;
        create_component(*c);
        if (c->enabled_ && o.active_in_hierarchy_) enable_component(*c);
    }
    const std::vector<SceneObject*> children = o.children_;
    for (SceneObject* child : children) {
        if (!o.active_in_hierarchy_) return;
        activate_tree(*child);
    }
}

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
    live_.push_back(&c);
    if (object.active_in_hierarchy_) {
        create_component(c);
        if (c.enabled_ && object.active_in_hierarchy_) enable_component(c);
    }
}

void Engine::start_components() {
    if (unstarted_.empty()) return;
    const std::vector<Component*> batch = std::move(unstarted_);
    unstarted_.clear();
    std::vector<Component*> waiting;
    for (Component* c : batch) {
        if (c->destroying_ || c->started_) continue;
        if (c->enabled_ && c->object_->active_in_hierarchy_) {
            c->started_ = true;
            c->on_start();
        } else {
            waiting.push_back(c);
        }
    }
    // Components created during these starts were appended meanwhile; keep both.
    waiting.insert(waiting.end(), unstarted_.begin(), unstarted_.end());
    unstarted_ = std::move(waiting);
}

// ---- sequences -------------------------------------------------------------------------------

std::uint64_t Engine::start_sequence(Component& owner, Sequence sequence) {
    if (!sequence.valid()) return 0;
    if (!owner.object_ || !owner.object_->active_in_hierarchy_ || owner.destroying_) {
        log_error("start_sequence: \"" + (owner.object_ ? owner.object_->path() : std::string("?")) +
                  "\" is inactive; the sequence does not run");
        return 0;
    }
    auto run = std::make_unique<SequenceRun>();
    Sequence::Handle h = sequence.release();
    h.promise().run = run.get();
    run->root = h;
    run->id = next_sequence_id_++;
    run->owner = owner.slot_;
    SequenceRun* r = run.get();
    sequences_.push_back(std::move(run));
    ++owner.sequences_;
    resume(*r);
    if (r->finished || r->stop_requested) {
        if (r->root) r->root.destroy();
        r->root = {};
        --owner.sequences_;
        return 0;
    }
    return r->id;
}

void Engine::resume(SequenceRun& run) {
    std::coroutine_handle<> h = run.current ? run.current : run.root;
    run.current = {};
    run.wait = WaitKind::None;
    run.until = nullptr;
    run.running = true;
    h.resume();
    run.running = false;
}

void Engine::end_run(SequenceRun& r, Component* owner) {
    if (r.running) {
        r.stop_requested = true;
        return;
    }
    if (r.root) {
        r.root.destroy();
        r.root = {};
        if (owner) --owner->sequences_;
    }
}

void Engine::stop_sequence(Component& owner, std::uint64_t id) {
    for (auto& r : sequences_)
        if (r->id == id && r->owner == owner.slot_) end_run(*r, &owner);
}

void Engine::stop_sequences(Component& owner) {
    if (owner.sequences_ == 0) return;
    for (auto& r : sequences_)
        if (r->owner == owner.slot_ && r->root) end_run(*r, &owner);
}

void Engine::run_sequences() {
    const std::size_t n = sequences_.size();
    bool any_ended = false;
    for (std::size_t i = 0; i < n; ++i) {
        SequenceRun* r = sequences_[i].get();
        if (!r->root) {
            any_ended = true;
            continue;
        }
        bool due = false;
        switch (r->wait) {
            case WaitKind::Seconds:
                due = time_scale_ > 0 && frame_count_ > r->wait_frame &&
                      time_ - r->wait_start >= r->wait_length - kEpsilon;
                break;
            case WaitKind::RealSeconds:
                due = frame_count_ > r->wait_frame &&
                      unscaled_time_ - r->wait_start >= r->wait_length - kEpsilon;
                break;
            case WaitKind::Frames:
                due = frame_count_ > r->wait_frame;
                break;
            case WaitKind::Until:
                due = frame_count_ > r->wait_frame && (!r->until || r->until());
                break;
            case WaitKind::None:
                break;
        }
        if (!due) continue;
        resume(*r);
        if (r->finished || r->stop_requested) {
            r->stop_requested = false;
            r->running = false;
            end_run(*r, component_at(r->owner));
            any_ended = true;
        }
    }
    if (any_ended) std::erase_if(sequences_, [](const std::unique_ptr<SequenceRun>& r) { return !r->root; });
}

// ---- delayed calls ---------------------------------------------------------------------------

void Engine::invoke(Component& owner, std::string_view method, double delay, double interval) {
    const TypeInfo* t = owner.type();
    const MethodInfo* m = t ? t->method(method) : nullptr;
    if (!m) {
        log_error("invoke: " + (t ? t->name : std::string("an unregistered component")) +
                  " has no method \"" + std::string(method) + "\"");
        return;
    }
    if (m->arg != ArgKind::None) {
        log_error("invoke: " + t->name + "." + std::string(method) + " takes an argument");
        return;
    }
    invokes_.push_back({owner.slot_, m, std::string(method), time_ + std::max(delay, 0.0), interval});
}

void Engine::cancel_invokes(Component& owner, std::string_view method) {
    for (Invoke& i : invokes_)
        if (i.owner == owner.slot_ && (method.empty() || i.name == method)) i.dead = true;
}

bool Engine::is_invoking(const Component& owner, std::string_view method) const {
    for (const Invoke& i : invokes_)
        if (!i.dead && i.owner == owner.slot_ && (method.empty() || i.name == method)) return true;
    return false;
}

void Engine::run_invokes() {
    if (time_scale_ <= 0 || invokes_.empty()) return;
    const std::size_t n = invokes_.size();
    bool any_dead = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (invokes_[i].dead) {
            any_dead = true;
            continue;
        }
        if (invokes_[i].due > time_ + kEpsilon) continue;
        Component* c = component_at(invokes_[i].owner);
        if (!c || c->destroying_) {
            invokes_[i].dead = true;
            any_dead = true;
            continue;
        }
        const MethodInfo* m = invokes_[i].method;
        if (invokes_[i].interval < 0) {
            invokes_[i].dead = true;
            any_dead = true;
        } else {
            invokes_[i].due += invokes_[i].interval;
            if (invokes_[i].due < time_) invokes_[i].due = time_;  // never fire twice in a frame
        }
        m->call(*c, MethodArg{});  // may push to invokes_: no references held across it
    }
    if (any_dead) std::erase_if(invokes_, [](const Invoke& i) { return i.dead; });
}

// ---- destruction -----------------------------------------------------------------------------

void Engine::destroy(SceneObject* object) {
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
    if (!component || component->destroying_) return;
    if (std::find(components_to_destroy_.begin(), components_to_destroy_.end(), component) ==
        components_to_destroy_.end())
        components_to_destroy_.push_back(component);
}

void Engine::flush_destroyed() {
    while (!to_destroy_.empty() || !components_to_destroy_.empty()) {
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
            cancel_invokes(*c, "");
            std::erase(live_, c);
            std::erase(unstarted_, c);
            release_component(*c);
            auto& list = c->object_->components_;
            std::erase_if(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
    }
}

void Engine::release_component(Component& c) {
    ComponentSlot& s = components_slots_[c.slot_.index];
    s.component = nullptr;
    ++s.generation;
    free_components_.push_back(c.slot_.index);
}

void Engine::destroy_now(SceneObject& object) {
    // Pre-order list of the subtree.
    std::vector<SceneObject*> order;
    std::vector<SceneObject*> stack{&object};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        o->destroying_ = true;
        order.push_back(o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    for (SceneObject* o : order) {
        o->active_in_hierarchy_ = false;
        for (auto& c : o->components_) {
            disable_component(*c);
            stop_sequences(*c);
        }
    }
    for (SceneObject* o : order)
        for (auto& c : o->components_) {
            if (c->created_ && !c->destroying_) c->on_destroy();
            c->destroying_ = true;
            cancel_invokes(*c, "");
        }
    std::erase_if(live_, [](Component* c) { return c->destroying_; });
    std::erase_if(unstarted_, [](Component* c) { return c->destroying_; });
    if (object.parent_)
        std::erase(object.parent_->children_, &object);
    else
        std::erase(roots_, &object);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        SceneObject* o = *it;
        for (auto& c : o->components_) release_component(*c);
        o->children_.clear();
        const std::uint32_t index = o->slot_.index;
        ObjectSlot& s = objects_[index];
        ++s.generation;
        s.object.reset();
        free_objects_.push_back(index);
    }
}

// ---- lookups ---------------------------------------------------------------------------------

namespace {
template <class F>
SceneObject* find_in(SceneObject* o, const F& match) {
    if (!o->active_in_hierarchy() || o->destroying()) return nullptr;
    if (match(*o)) return o;
    for (SceneObject* c : o->children())
        if (SceneObject* hit = find_in(c, match)) return hit;
    return nullptr;
}
template <class F>
void find_all_in(SceneObject* o, const F& match, std::vector<SceneObject*>& out) {
    if (!o->active_in_hierarchy() || o->destroying()) return;
    if (match(*o)) out.push_back(o);
    for (SceneObject* c : o->children()) find_all_in(c, match, out);
}
}  // namespace

SceneObject* Engine::find_object(std::string_view name) const {
    for (SceneObject* r : roots_)
        if (SceneObject* hit = find_in(r, [&](const SceneObject& o) { return o.name() == name; })) return hit;
    return nullptr;
}

SceneObject* Engine::find_with_tag(std::string_view tag) const {
    for (SceneObject* r : roots_)
        if (SceneObject* hit = find_in(r, [&](const SceneObject& o) { return o.tag() == tag; })) return hit;
    return nullptr;
}

std::vector<SceneObject*> Engine::find_all_with_tag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    for (SceneObject* r : roots_)
        find_all_in(
            r, [&](const SceneObject& o) { return o.tag() == tag; }, out);
    return out;
}

SceneObject* Engine::find_path(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (SceneObject* r : roots_) {
        if (r->name() != first || r->destroying()) continue;
        if (slash == std::string_view::npos) return r;
        if (SceneObject* hit = r->find_child(path.substr(slash + 1))) return hit;
    }
    return nullptr;
}

SceneObject* Engine::object_by_id(std::string_view id) const {
    for (const auto& [name, slot] : ids_)
        if (name == id) return object_at(slot);
    return nullptr;
}

// ---- scenes ----------------------------------------------------------------------------------

namespace {
std::string scene_path(const std::string& assets_dir, std::string_view name) {
    return assets_dir + "/scenes/" + std::string(name) + ".json";
}
}  // namespace

bool Engine::load_scene(std::string_view name) {
    const std::string path = scene_path(assets_dir_, name);
    if (name.empty() || name.find('/') != std::string_view::npos || !std::filesystem::exists(path)) {
        log_error("load_scene: unknown scene \"" + std::string(name) + "\"; the current scene stays");
        return false;
    }
    pending_ = std::make_unique<PendingScene>();
    pending_->name = std::string(name);
    return true;
}

bool Engine::load_scene_file(std::string path) {
    if (!std::filesystem::exists(path)) {
        log_error("load_scene: no scene file \"" + path + "\"; the current scene stays");
        return false;
    }
    pending_ = std::make_unique<PendingScene>();
    pending_->name = std::filesystem::path(path).stem().string();
    pending_->source = read_scene_source(path, assets_dir_);
    return true;
}

std::shared_ptr<AsyncLoad> Engine::load_scene_async(std::string_view name) {
    auto load = std::shared_ptr<AsyncLoad>(new AsyncLoad());
    load->scene_ = std::string(name);
    load->shared_ = std::make_shared<AsyncLoad::Shared>();
    const std::string path = scene_path(assets_dir_, name);
    if (name.empty() || name.find('/') != std::string_view::npos || !std::filesystem::exists(path)) {
        log_error("load_scene_async: unknown scene \"" + std::string(name) + "\"; the current scene stays");
        load->failed_ = true;
        return load;
    }
    auto shared = load->shared_;
    const std::string assets = assets_dir_;
    shared->progress = 0.05f;
    shared->worker = std::thread([shared, path, assets] {
        auto source = read_scene_source(path, assets);
        shared->progress = 0.9f;
        shared->source = std::move(source);
        shared->ready.store(true, std::memory_order_release);
    });
    pending_ = std::make_unique<PendingScene>();
    pending_->name = std::string(name);
    pending_->async = load;
    return load;
}

void Engine::run_pending_scene() {
    if (!pending_) return;
    std::unique_ptr<SceneSource> source;
    std::shared_ptr<AsyncLoad> async = pending_->async;
    if (async) {
        if (!async->shared_->ready.load(std::memory_order_acquire) || !async->allowed_) return;
        if (async->shared_->worker.joinable()) async->shared_->worker.join();
        source = std::move(async->shared_->source);
    } else if (pending_->source) {
        source = std::move(pending_->source);
    } else {
        source = read_scene_source(scene_path(assets_dir_, pending_->name), assets_dir_);
    }
    const std::string name = pending_->name;
    pending_.reset();
    const bool ok = source && switch_scene(*source, name);
    if (async) {
        async->done_ = ok;
        async->failed_ = !ok;
    }
}

bool Engine::switch_scene(SceneSource& source, const std::string& name) {
    BuiltScene built;
    std::vector<std::string> errors = source.errors;
    if (errors.empty()) build_scene(*this, source, built, errors);
    if (!errors.empty()) {
        for (const std::string& e : errors) log_error(e);
        log_error("load_scene: \"" + name + "\" not loaded (" + std::to_string(errors.size()) + " problem" +
                  (errors.size() == 1 ? "" : "s") + "); the current scene stays");
        return false;
    }
    flush_destroyed();
    const std::vector<SceneObject*> old = roots_;
    for (SceneObject* r : old)
        if (!r->survives_loads_ && object_at(r->slot_)) destroy_now(*r);
    flush_destroyed();
    scene_name_ = built.name.empty() ? name : built.name;
    ids_ = std::move(built.ids);
    for (SceneObject* r : built.roots) attach(*r, nullptr);
    for (EngineSystem* s : systems_) s->scene_loaded(scene_name_);
    for (SceneObject* r : built.roots)
        if (object_at(r->slot_)) activate_tree(*r);
    log_info("scene loaded: " + scene_name_);
    return true;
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
