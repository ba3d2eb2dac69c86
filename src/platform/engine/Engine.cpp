/*
 * Runs the game frame by frame and hands out the ids by which objects and components are found. A
 * tick advances the clocks, runs a pending scene and the starts, takes fixed steps, then walks
 * updates, delayed calls and sequences; destroyed things are flushed after those walks and before
 * rendering. Ids pair a slot index with a generation, so a reused slot gets a new id. The free
 * functions work through the current engine and do nothing or return a neutral value when there is
 * none.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Registry.h"
#include "platform/engine/SceneLoader.h"

namespace engine {

namespace {
// Slot generations for every engine of the process: a number is given out once. An engine takes
// them in blocks, as a scene load makes thousands of slots and each shared step is a locked one.
std::atomic<std::uint64_t> g_next_generation{1};
constexpr std::uint64_t kGenerationBlock = 4096;
}  // namespace

std::uint64_t Engine::next_generation() {
    // The end is one past the last number of the block: with the shared counter at 1, this engine
    // gets 1 to 4096 and the next block starts at 4097. Relaxed order is enough, as only the
    // uniqueness of the numbers matters.
    if (generation_next_ == generation_end_) {
        generation_next_ = g_next_generation.fetch_add(kGenerationBlock, std::memory_order_relaxed);
        generation_end_ = generation_next_ + kGenerationBlock;
    }
    return generation_next_++;
}

SceneObject* resolve_object(SlotId id) {
    return Engine::current() ? Engine::current()->object_at(id) : nullptr;
}
Component* resolve_component(SlotId id) {
    return Engine::current() ? Engine::current()->component_at(id) : nullptr;
}

namespace detail {
double sequence_clock() {
    return Engine::current() ? Engine::current()->time() : 0;
}
double sequence_real_clock() {
    return Engine::current() ? Engine::current()->unscaled_time() : 0;
}
std::uint64_t sequence_frame() {
    return Engine::current() ? Engine::current()->frame_count() : 0;
}
}  // namespace detail

// ---- engine ----------------------------------------------------------------------------------

Engine::Engine(std::string assets_dir) : assets_dir_(std::move(assets_dir)) {
    assert(!current_ && "only one engine may exist at a time");
    current_ = this;
    objects_.emplace_back();  // slot 0 is never used
    components_slots_.emplace_back();
}

Engine::~Engine() {
    pending_.reset();
    // A copy is walked, so that changes to roots_ during a destroy cannot upset the loop.
    std::vector<SceneObject*> roots = roots_;
    for (SceneObject* r : roots)
        if (object_at(r->slot_) == r) destroy_now(*r);
    drop_dead_roots();
    for (auto& run : sequences_)
        if (run->root) run->root.destroy();
    sequences_.clear();
    // The plain pointers go before the systems they point to.
    systems_.clear();
    owned_systems_.clear();
    // Cleared last, so that code run by the teardown above can still resolve ids through this
    // engine.
    current_ = nullptr;
}

void Engine::add_system(EngineSystem* system) {
    systems_.push_back(system);
}

void Engine::remove_system(EngineSystem* system) {
    // Only ends the calls to the system; one taken by adopt_system stays owned by the engine.
    std::erase(systems_, system);
}

EngineSystem* Engine::adopt_system(std::unique_ptr<EngineSystem> system) {
    EngineSystem* s = system.get();
    owned_systems_.push_back(std::move(system));
    add_system(s);
    return s;
}

void Engine::tick(double unscaled_dt) {
    // A negative step counts as 0, so the clocks never run backwards.
    if (unscaled_dt < 0) unscaled_dt = 0;
    ++frame_count_;
    unscaled_dt_ = unscaled_dt;
    delta_time_ = unscaled_dt * time_scale_;
    time_ += delta_time_;
    unscaled_time_ += unscaled_dt;
    for (EngineSystem* s : systems_) s->begin_frame(unscaled_dt);

    run_pending_scene();
    // Comes after the pending scene, so components it brings can start and update in this same
    // frame.
    start_components();
    MainThreadQueue::instance().drain();

    // At time scale 0 no fixed steps run, but the updates below still do, with a delta time of 0.
    if (delta_time_ > 0) {
        fixed_accumulator_ += delta_time_;
        int steps = 0;
        // Whole steps are taken and the remainder is kept: 2.5 steps of stored time give two steps
        // now and leave half a step for the next frame. The epsilon lets a sum that rounding left
        // just short of a step count as one.
        while (fixed_accumulator_ >= kFixedStep - kTimeEpsilon) {
            if (++steps > kMaxFixedSteps) {
                // A slow frame does not pile up steps for the next ones: the rest is dropped.
                fixed_accumulator_ = 0;
                break;
            }
            fixed_accumulator_ -= kFixedStep;
            for (EngineSystem* s : systems_) s->fixed_step(kFixedStep);
        }
    }

    // Indexes, not iterators: components added during the walk go to the end (and wait for
    // their start anyway); destroyed ones stay (as holes) until the end of the frame.
    auto for_each_running = [this](std::uint8_t moment_bit, auto moment) {
        for (std::size_t i = 0; i < ticking_.size(); ++i) {
            Component* c = ticking_[i];
            // Checked right before each call, so a component disabled or destroyed by an earlier
            // one in this walk is skipped.
            if (c && (c->moments_ & moment_bit) && c->started_ && c->enabled_ && !c->destroying_ &&
                c->object_->active_in_hierarchy_)
                moment(*c);
        }
    };
    for_each_running(detail::kOnUpdate, [](Component& c) { c.on_update(); });
    run_invokes();
    run_sequences();
    // Late updates see the results of all updates, delayed calls and sequences of this frame.
    for_each_running(detail::kOnLateUpdate, [](Component& c) { c.on_late_update(); });
    for_each_running(detail::kOnIkPass, [](Component& c) { c.on_ik_pass(0); });
    flush_destroyed();
    // Must stay outside the walks above: compaction moves entries, and an index in use would then
    // skip some.
    compact_lists();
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
    // A fresh generation on a reused index keeps ids of the former object from matching the new
    // one.
    objects_[index].generation = next_generation();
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
    // The slot only points to the component, whereas an object slot owns its object.
    components_slots_[index].component = component;
    components_slots_[index].generation = next_generation();
    const SlotId id{index, components_slots_[index].generation};
    component->slot_ = id;
    return id;
}

void Engine::free_object_slot(std::uint32_t index) {
    ObjectSlot& s = objects_[index];
    // Zero is never handed out as a generation, so old ids stop matching before the object's
    // destructor runs. The index is offered for reuse last, so nothing created during that
    // destructor can take this slot.
    s.generation = 0;
    s.object.reset();
    free_objects_.push_back(index);
}

void Engine::free_component_slot(std::uint32_t index) {
    ComponentSlot& s = components_slots_[index];
    s.generation = 0;
    s.component = nullptr;
    free_components_.push_back(index);
}

void Engine::list_ticking(Component& c) {
    // A component that overrides no per-frame moment is never listed, and listing twice changes
    // nothing.
    if (c.moments_ == 0 || c.ticking_index_ != Component::kNotListed) return;
    c.ticking_index_ = static_cast<std::uint32_t>(ticking_.size());
    ticking_.push_back(&c);
}

void Engine::unlist(Component& c) {
    // Leaves a hole instead of erasing, which keeps a running walk and the stored indexes of the
    // other components valid.
    if (c.ticking_index_ < ticking_.size() && ticking_[c.ticking_index_] == &c) {
        ticking_[c.ticking_index_] = nullptr;
        ++ticking_holes_;
    }
    c.ticking_index_ = Component::kNotListed;
    if (c.unstarted_index_ < unstarted_.size() && unstarted_[c.unstarted_index_] == &c)
        unstarted_[c.unstarted_index_] = nullptr;
    c.unstarted_index_ = Component::kNotListed;
}

void Engine::compact_lists() {
    drop_dead_roots();
    // Amortised: a compaction costs the list's length and happens once holes are half of it.
    if (ticking_holes_ == 0 || ticking_holes_ * 2 < ticking_.size()) return;
    // Packs in place and keeps the order: [A, hole, hole, B] has 2 holes in 4 places, so it
    // becomes [A, B] and the index of B changes from 3 to 1.
    std::size_t at = 0;
    for (Component* c : ticking_)
        if (c) {
            c->ticking_index_ = static_cast<std::uint32_t>(at);
            ticking_[at++] = c;
        }
    ticking_.resize(at);
    ticking_holes_ = 0;
}

void Engine::set_time_scale(double scale) {
    // Tested first because clamp would let a NaN through, and every later game time would become
    // NaN. Infinity is simply cut to the maximum.
    if (std::isnan(scale)) {
        log_error("time scale: not a number; the scale stays " + std::to_string(time_scale_));
        return;
    }
    time_scale_ = std::clamp(scale, 0.0, kMaxTimeScale);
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
    // Without an engine time counts as unscaled, hence 1 and not 0.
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

namespace {
// A component's place as a sequence compared in order: its root's index, then each object's
// index among its siblings (counted from 1), then 0 and the component's index on its object,
// so that an object's own components come before anything below it.
std::vector<std::size_t> tree_place(const Component& c) {
    // Built from the component upwards, then reversed. The third component on the second child of
    // the first root pushes 2, 0, 2, 0 and ends as {0, 2, 0, 2}; the root's own first component is
    // {0, 0, 0} and sorts before it.
    std::vector<std::size_t> place;
    const auto& comps = c.object().components();
    place.push_back(
        std::size_t(std::find_if(comps.begin(), comps.end(), [&](const auto& p) { return p.get() == &c; }) -
                    comps.begin()));
    place.push_back(0);
    const SceneObject* o = &c.object();
    for (; o->parent(); o = o->parent()) {
        const auto& siblings = o->parent()->children();
        // Counting from 1 keeps 0 free as the mark for an object's own components.
        place.push_back(1 + std::size_t(std::find(siblings.begin(), siblings.end(), o) - siblings.begin()));
    }
    const Engine* e = Engine::current();
    const std::vector<SceneObject*> none;
    const auto& roots = e ? e->roots() : none;
    // A root that is not listed gets the list's length as its index and so sorts after the listed
    // ones.
    place.push_back(std::size_t(std::find(roots.begin(), roots.end(), o) - roots.begin()));
    std::reverse(place.begin(), place.end());
    return place;
}
}  // namespace

bool comes_before(const Component& a, const Component& b) {
    // Vectors compare element by element, so the first level where the two paths differ decides.
    // Both places are rebuilt by searching the sibling lists on each call, so the cost grows with
    // depth and sibling count.
    return &a != &b && tree_place(a) < tree_place(b);
}

}  // namespace engine
