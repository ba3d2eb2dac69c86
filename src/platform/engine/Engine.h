#pragma once
// The engine: owns every scene object, runs the frame, keeps time, loads scenes.
//
// One frame, Engine::tick(unscaled_dt):
//   1. a pending scene switch (old objects destroyed, new ones created in pre-order), then
//      on_start of every component not yet started; then work handed over from other threads
//   2. fixed steps of 0.02 s of game time (systems step physics and dispatch contacts), at most
//      kMaxFixedSteps of them
//   3. on_update
//   4. delayed and repeating calls that are due
//   5. timed sequences whose wait is over
//   6. on_late_update, then the animation pass (on_ik_pass)
//   7. deferred destruction
//   8. systems render, then the preference store commits the frame's writes
// Nothing reads a clock: time comes only from tick(). At time scale 0 there are no fixed steps,
// no delayed calls and no game-time waits; frame waits and predicate waits still run.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneIds.h"
#include "platform/engine/SceneObject.h"

namespace engine {

struct MethodInfo;
class SceneLoader;
struct SceneSource;
class AssetTable;

// A service stepped by the engine (physics, navigation, rendering, ad networks).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Before anything else in the frame, with the frame's unscaled time.
    virtual void begin_frame(double unscaled_dt) {}
    virtual void fixed_step(double dt) {}
    virtual void render() {}
    // A scene's objects were just created (before their moments run).
    virtual void scene_loaded(const std::string& name) {}
};

// A background scene load. Progress climbs to 0.9 while the file is read and parsed and stays
// there until activation is allowed; done() only after the switch.
class AsyncLoad {
public:
    float progress() const;
    bool done() const { return done_; }
    bool failed() const { return failed_; }
    void allow_activation(bool allow = true) { allowed_ = allow; }
    bool activation_allowed() const { return allowed_; }
    const std::string& scene() const { return scene_; }
    ~AsyncLoad();

private:
    friend class Engine;
    struct Shared;
    std::shared_ptr<Shared> shared_;
    std::string scene_;
    bool allowed_ = true;
    bool done_ = false;
    bool failed_ = false;
};

// The engine's sources follow its sections: Engine.cpp (the frame, time, slots, shorthands),
// EngineObjects.cpp (staging, objects, moments), EngineTimed.cpp (sequences, delayed calls),
// EngineDestroy.cpp (destruction), EngineScenes.cpp (lookups, scene loads).
class Engine {
public:
    static constexpr double kFixedStep = 0.02;
    // At most this many fixed steps run in one frame; the game time beyond them is dropped.
    static constexpr int kMaxFixedSteps = 16;
    static constexpr double kMaxTimeScale = 100;

    // The engine installs itself as the process's current engine for its lifetime.
    explicit Engine(std::string assets_dir = "");
    ~Engine();
    Engine(const Engine&) = delete;
    static Engine* current() { return current_; }

    void tick(double unscaled_dt);

    // Time.
    double time_scale() const { return time_scale_; }
    // Reads back at once (a component that sets it and reads it in the same frame sees the new
    // value), and governs the next frame's delta: the current frame's delta, its fixed steps and
    // its game time stay as they were computed at its start. Bounded to [0, kMaxTimeScale] (not a
    // number: ignored, with an error line).
    void set_time_scale(double scale);
    double delta_time() const { return delta_time_; }
    double unscaled_delta_time() const { return unscaled_dt_; }
    double time() const { return time_; }
    double unscaled_time() const { return unscaled_time_; }
    std::uint64_t frame_count() const { return frame_count_; }

    // Objects.
    SceneObject* create_object(std::string name, SceneObject* parent = nullptr);
    // Copies the template's subtree; references inside the copy point into the copy.
    SceneObject* instantiate(const SceneObject& templ, const Vec3& position, const Quat& rotation,
                             SceneObject* parent = nullptr);
    SceneObject* instantiate(const SceneObject& templ, SceneObject* parent = nullptr);
    // Destroyed at the end of the frame (on_disable, then on_destroy).
    void destroy(SceneObject* object);
    void destroy(Component* component);
    const std::vector<SceneObject*>& roots() const { return roots_; }

    // Lookups over loaded objects.
    template <class T>
    T* find_first() const;
    template <class T>
    std::vector<T*> find_all() const;
    // First active object with this name.
    SceneObject* find_object(std::string_view name) const;
    // By path from a root: "Canvas/Panel/Button" (inactive objects included).
    SceneObject* find_path(std::string_view path) const;
    SceneObject* find_with_tag(std::string_view tag) const;
    std::vector<SceneObject*> find_all_with_tag(std::string_view tag) const;

    // Scenes, by name from <assets>/scenes/NAME.json. Takes effect at the start of the next frame.
    bool load_scene(std::string_view name);
    bool load_scene_file(const std::string& path);
    std::shared_ptr<AsyncLoad> load_scene_async(std::string_view name);
    const std::string& scene_name() const { return scene_name_; }
    // The asset table the current scene was built with (its own and its prefabs' assets), or
    // nullptr before the first scene.
    const AssetTable* scene_assets() const { return scene_assets_.get(); }
    const std::string& assets_dir() const { return assets_dir_; }
    // Scene loads that failed so far (an unknown name, a file that does not build), and the
    // error line of the last one.
    std::uint64_t failed_scene_loads() const { return failed_scene_loads_; }
    const std::string& last_scene_load_failure() const { return last_scene_load_failure_; }
    // Ids of the objects of the last loaded file ("gc", "truck0.body"), for scripts and tests.
    SceneObject* object_by_id(std::string_view id) const;

    void add_system(EngineSystem* system);
    void remove_system(EngineSystem* system);
    // Gives the engine a system to own: stepped like the others, destroyed after every object.
    EngineSystem* adopt_system(std::unique_ptr<EngineSystem> system);
    // The first system of type T (owned or added), or nullptr.
    template <class T>
    T* find_system() const {
        for (EngineSystem* s : systems_)
            if (auto* t = dynamic_cast<T*>(s)) return t;
        return nullptr;
    }

    // Used by Component and SceneObject.
    void attach_component(SceneObject& object, Component& component);
    void set_object_active(SceneObject& object, bool active);
    void set_component_enabled(Component& component, bool enabled);
    std::uint64_t start_sequence(Component& owner, Sequence sequence);
    void stop_sequence(Component& owner, std::uint64_t id);
    void stop_sequences(Component& owner);
    void invoke(Component& owner, std::string_view method, double delay, double interval);
    void cancel_invokes(Component& owner, std::string_view method);
    bool is_invoking(const Component& owner, std::string_view method) const;
    SceneObject* object_at(SlotId id) const {
        if (id.index >= objects_.size()) return nullptr;
        const ObjectSlot& s = objects_[id.index];
        return s.generation == id.generation && id.generation != 0 ? s.object.get() : nullptr;
    }
    Component* component_at(SlotId id) const {
        if (id.index >= components_slots_.size()) return nullptr;
        const ComponentSlot& s = components_slots_[id.index];
        return s.generation == id.generation && id.generation != 0 ? s.component : nullptr;
    }
    std::size_t waiting_sequences() const { return sequences_.size(); }

    // Staging for the scene loader: objects outside the live tree, with no moments run.
    // `components` and `children`: how many it will be given (room is made for them).
    SceneObject* new_staged_object(std::string name, std::size_t components = 0, std::size_t children = 0);
    void add_staged_component(SceneObject& object, std::unique_ptr<Component> component);
    void discard_staged(SceneObject* root);
    void set_staged_parent(SceneObject& child, SceneObject& parent) { link_child(child, parent); }
    // Moves a live object under `parent` (nullptr: a root), running moments when its active
    // state in the hierarchy changes.
    void reparent(SceneObject& child, SceneObject* parent);
    static void link_child(SceneObject& child, SceneObject& parent);
    // Takes an object outside the live tree out of its parent's children (it becomes a root of
    // its own); nothing for a root.
    static void unlink_staged(SceneObject& object);

private:
    static inline Engine* current_ = nullptr;
    static constexpr double kTimeEpsilon = 1e-6;  // slack when comparing game times
    // A slot's generation is 0 while free and a process-wide fresh number while used.
    struct ObjectSlot {
        std::unique_ptr<SceneObject> object;
        std::uint64_t generation = 0;
    };
    struct ComponentSlot {
        Component* component = nullptr;
        std::uint64_t generation = 0;
    };
    struct Invoke {
        SlotId owner;
        const MethodInfo* method;
        double due;
        double interval;  // < 0: once
        bool dead = false;
    };
    struct PendingScene {
        std::string name;
        std::shared_ptr<AsyncLoad> async;
        std::unique_ptr<SceneSource> source;
    };

    std::uint64_t next_generation();
    SlotId allocate_object_slot(std::unique_ptr<SceneObject> object);
    SlotId allocate_component_slot(Component* component);
    void run_pending_scene();
    void scene_load_failed(const std::string& message, const std::string& first_problem = "");
    bool switch_scene(SceneSource& source, const std::string& name);
    void start_components();
    void run_invokes();
    void run_sequences();
    void resume(SequenceRun& run);
    void end_run(SequenceRun& run, Component* owner);
    // Asks for an object's components ahead of reading them (a scene's objects and components
    // are too many to stay in the cache between walks).
    static void prefetch_components(const SceneObject& object) {
        for (const auto& c : object.components_) __builtin_prefetch(c.get());
    }
    void activate_tree(SceneObject& object);
    void deactivate_tree(SceneObject& object);
    void enable_component(Component& c);
    void disable_component(Component& c);
    void create_component(Component& c);
    // Makes a staged tree live under `parent` (a root of the current scene when there is none
    // or it is being destroyed); no moments run.
    void attach(SceneObject& object, SceneObject* parent);
    // Runs the moments of a just-attached tree when its place in the tree is active.
    void activate_attached(SceneObject& object);
    void mark_destroying(SceneObject& object);
    void flush_destroyed();
    void destroy_now(SceneObject& object);
    void release_component(Component& c);
    void free_object_slot(std::uint32_t index);
    void free_component_slot(std::uint32_t index);
    // The per-frame list holds components whose type has a per-frame moment; removal leaves a
    // hole that a later compaction closes, so that destroying costs the same however many live.
    void list_ticking(Component& c);
    void unlist(Component& c);
    void compact_lists();
    // A destroyed object stays listed (in roots_ or its parent's children) as an empty, inactive
    // shell until this drops the shells, once per list, keeping the order of the others. Each
    // object knows its place in its list, so that a list is closed up from its first shell on and
    // the siblings before it are not touched.
    void drop_dead_roots();
    // Appends to / takes out of roots_ or a children list, keeping every sibling's place.
    static void append_sibling(std::vector<SceneObject*>& list, SceneObject& object);
    void unlink(SceneObject& object);
    static void take_out(std::vector<SceneObject*>& list, std::uint32_t& first_shell, SceneObject& object);
    // Ends the pending delayed calls of `owner` that call `method` (all of them for nullptr).
    void end_invokes(Component& owner, const MethodInfo* method);
    SceneObject* copy_tree(const SceneObject& src, SceneObject* parent, struct Remap& remap);

    std::string assets_dir_;
    std::vector<ObjectSlot> objects_;
    std::vector<std::uint32_t> free_objects_;
    std::vector<ComponentSlot> components_slots_;
    std::vector<std::uint32_t> free_components_;
    std::vector<SceneObject*> roots_;
    std::uint32_t first_shell_root_ = SceneObject::kNoShell;  // where roots_ holds its first shell
    std::vector<Component*> ticking_;  // components with a per-frame moment, in attach order; null: removed
    std::size_t ticking_holes_ = 0;
    std::vector<Component*> unstarted_;                     // created but not yet started; null: removed
    std::vector<std::unique_ptr<SceneObject>> dead_roots_;  // the shells, roots and children
    std::vector<SlotId> shell_parents_;                     // objects whose children hold shells
    std::vector<Component*> start_batch_, start_waiting_;   // start_components' reused buffers
    std::vector<Component*> activating_components_;         // activate_tree's snapshots, innermost last
    std::vector<SceneObject*> activating_children_;
    std::vector<SceneObject*> destroy_order_, destroy_stack_;  // destroy_now's reused buffers
    std::vector<SceneObject*> to_destroy_;
    std::vector<Component*> components_to_destroy_;
    std::vector<std::unique_ptr<SequenceRun>> sequences_;
    std::vector<Invoke> invokes_;
    std::vector<EngineSystem*> systems_;
    std::vector<std::unique_ptr<EngineSystem>> owned_systems_;
    SceneIds ids_;
    std::unique_ptr<PendingScene> pending_;
    std::string scene_name_;
    std::shared_ptr<AssetTable> scene_assets_;
    std::uint64_t failed_scene_loads_ = 0;
    std::string last_scene_load_failure_;
    std::uint64_t generation_next_ = 0, generation_end_ = 0;  // the block of generations in use
    std::uint64_t next_sequence_id_ = 1;
    double time_scale_ = 1;
    double delta_time_ = 0, unscaled_dt_ = 0, time_ = 0, unscaled_time_ = 0;
    double fixed_accumulator_ = 0;
    std::uint64_t frame_count_ = 0;
};

// Shorthands for game code; all act on the current engine and do nothing without one.
void set_active(SceneObject* object, bool active);
void set_active(const Ref<SceneObject>& object, bool active);
SceneObject* instantiate(const SceneObject* templ, const Vec3& position, const Quat& rotation);
void destroy(SceneObject* object);
SceneObject* find_object(std::string_view name);
double time_scale();
void set_time_scale(double scale);
double delta_time();
double game_time();
// Whether component `a` comes before `b` in the order the scene's searches (find_first,
// get_components_in_children) meet them: roots in order, an object's own components before its
// children's. One outside the current engine's roots comes after those inside.
bool comes_before(const Component& a, const Component& b);

// "One per run": the first component of a type to claim `instance` becomes it and, with
// `keep_across_loads`, its root object survives scene loads; a later copy destroys its own
// object (at the end of the frame) and gets false. Call it first thing in on_create (or on_start):
//   void on_create() override { if (!engine::claim_single_instance(instance, *this)) return; ... }
template <class T>
bool claim_single_instance(Ref<T>& instance, T& self, bool keep_across_loads = true) {
    if (T* current = instance.get(); current && current != &self) {
        destroy(&self.object());
        return false;
    }
    instance = Ref<T>(&self);
    if (keep_across_loads) self.object().keep_across_loads();
    return true;
}

template <class T>
T* Engine::find_first() const {
    for (SceneObject* root : roots_)
        if (root->active_in_hierarchy())
            if (T* t = root->get_component_in_children<T>(false)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> Engine::find_all() const {
    std::vector<T*> out;
    for (SceneObject* root : roots_)
        for (T* t : root->get_components_in_children<T>(false)) out.push_back(t);
    return out;
}

template <class T>
T* find_first() {
    Engine* e = Engine::current();
    return e ? e->find_first<T>() : nullptr;
}

}  // namespace engine
