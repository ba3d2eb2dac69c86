/*
 * Finds live objects in the scene tree and replaces the current scene with another one. A load
 * request checks that its file exists and fills pending_; run_pending_scene later takes the
 * source, which was read up front, on a worker thread or on the spot, and hands it to
 * switch_scene. There the new objects are built first, and the old roots are destroyed only if
 * that gave no errors; the new roots are then attached and activated. pending_ holds a single
 * request, so a newly accepted one replaces one that has not run yet.
 */
#include "platform/engine/Engine.h"

#include <atomic>
#include <filesystem>
#include <thread>

#include "platform/engine/DataFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneLoader.h"

namespace engine {

// ---- background loads ------------------------------------------------------------------------

struct AsyncLoad::Shared {
    std::atomic<float> progress{0};
    // Set last by the worker, with release order. run_pending_scene reads it with acquire order,
    // so once it sees true the worker's write to source is visible too.
    std::atomic<bool> ready{false};
    std::unique_ptr<SceneSource> source;
    std::thread worker;
};

// Stays at or below 0.9 until the switch itself is done: 0.05 is stored at the start and 0.9 once
// the file is read. 1.0 comes from done_, which run_pending_scene sets after a successful switch.
float AsyncLoad::progress() const {
    if (done_) return 1.0f;
    return std::min(shared_->progress.load(), 0.9f);
}

// Waits for the file read to end, because destroying a std::thread that is still joinable
// terminates the program. The joinable test covers loads that failed before a worker started and
// loads already joined.
AsyncLoad::~AsyncLoad() {
    if (shared_ && shared_->worker.joinable()) shared_->worker.join();
}

// ---- lookups ---------------------------------------------------------------------------------

namespace {
// Depth-first search that tests an object before its children. An inactive or dying object hides
// its whole subtree, so a match below it is not found.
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

// For "/A/B/C" the leading slash is dropped, the root must be called "A", and "B/C" goes to
// find_child. Several roots may share a name: if one lacks the rest of the path, the next is
// tried. Unlike the searches above, this does not ask whether the root is active.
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
    const SlotId slot = ids_.find(id);
    // Generation 0 is taken as "no such id"; any other slot is resolved through object_at.
    return slot.generation ? object_at(slot) : nullptr;
}

// ---- scenes ----------------------------------------------------------------------------------

namespace {
std::string scene_path(const std::string& assets_dir, std::string_view name) {
    return assets_dir + "/scenes/" + std::string(name) + ".json";
}
}  // namespace

void Engine::scene_load_failed(const std::string& message, const std::string& first_problem) {
    log_error(message);
    ++failed_scene_loads_;
    last_scene_load_failure_ =
        first_problem.empty() ? message : message + "; first problem: " + first_problem;
}

bool Engine::load_scene(std::string_view name) {
    const std::string path = scene_path(assets_dir_, name);
    // The name becomes part of a file name below scenes/, so an empty one or one with a slash is
    // refused. A refusal leaves an earlier pending request in place.
    if (name.empty() || name.find('/') != std::string_view::npos || !path_exists(path)) {
        scene_load_failed("load_scene: unknown scene \"" + std::string(name) + "\"; the current scene stays");
        return false;
    }
    pending_ = std::make_unique<PendingScene>();
    pending_->name = std::string(name);
    return true;
}

bool Engine::load_scene_file(const std::string& path) {
    if (!path_exists(path)) {
        scene_load_failed("load_scene: no scene file \"" + path + "\"; the current scene stays");
        return false;
    }
    pending_ = std::make_unique<PendingScene>();
    pending_->name = std::filesystem::path(path).stem().string();
    // The file is read here, not at the switch; run_pending_scene takes the source from the
    // request.
    pending_->source = read_scene_source(path, assets_dir_);
    return true;
}

std::shared_ptr<AsyncLoad> Engine::load_scene_async(std::string_view name) {
    auto load = std::shared_ptr<AsyncLoad>(new AsyncLoad());
    load->scene_ = std::string(name);
    load->shared_ = std::make_shared<AsyncLoad::Shared>();
    const std::string path = scene_path(assets_dir_, name);
    if (name.empty() || name.find('/') != std::string_view::npos || !path_exists(path)) {
        scene_load_failed("load_scene_async: unknown scene \"" + std::string(name) +
                          "\"; the current scene stays");
        load->failed_ = true;
        return load;
    }
    // The worker captures the shared state and copies of the strings, not the engine or the
    // AsyncLoad, so it uses nothing that the main side may change or release meanwhile.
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
        // Leaves pending_ as it is, so the next call asks again until the worker is ready and the
        // switch is allowed.
        if (!async->shared_->ready.load(std::memory_order_acquire) || !async->allowed_) return;
        if (async->shared_->worker.joinable()) async->shared_->worker.join();
        source = std::move(async->shared_->source);
    } else if (pending_->source) {
        source = std::move(pending_->source);
    } else {
        source = read_scene_source(scene_path(assets_dir_, pending_->name), assets_dir_);
    }
    const std::string name = pending_->name;
    // Cleared before the switch, since code run by the new scene may request another load, and a
    // later reset would throw that request away. The name is copied out first for the same reason.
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
        scene_load_failed("load_scene: \"" + name + "\" not loaded (" + std::to_string(errors.size()) +
                              " problem" + (errors.size() == 1 ? "" : "s") + "); the current scene stays",
                          errors.front());
        return false;
    }
    flush_destroyed();
    // A copy of the list, so that the loop does not depend on what destruction does to roots_. The
    // slot check below skips a root that went away while an earlier one was being destroyed.
    const std::vector<SceneObject*> old = roots_;
    for (std::size_t i = 0; i < old.size(); ++i) {
        if (i + 1 < old.size()) __builtin_prefetch(old[i + 1]);
        SceneObject* r = old[i];
        if (!r->survives_loads_ && object_at(r->slot_) == r) destroy_now(*r);
    }
    flush_destroyed();
    drop_dead_roots();
    scene_name_ = built.name.empty() ? name : built.name;
    scene_assets_ = built.assets;
    ids_ = std::move(built.ids);
    for (std::size_t i = 0; i < built.roots.size(); ++i) {
        if (i + 1 < built.roots.size()) __builtin_prefetch(built.roots[i + 1]);
        attach(*built.roots[i], nullptr);
    }
    // Systems hear of the new scene when its roots are attached but not yet activated.
    for (EngineSystem* s : systems_) s->scene_loaded(scene_name_);
    const std::vector<SceneObject*>& roots = built.roots;
    for (std::size_t i = 0; i < roots.size(); ++i) {
        if (i + 2 < roots.size()) __builtin_prefetch(roots[i + 2]);
        if (i + 1 < roots.size() && object_at(roots[i + 1]->slot_)) prefetch_components(*roots[i + 1]);
        // Activating one root may destroy a later one, so each slot is checked again right before
        // use.
        if (object_at(roots[i]->slot_)) activate_tree(*roots[i]);
    }
    log_info("scene loaded: " + scene_name_);
    return true;
}

}  // namespace engine
