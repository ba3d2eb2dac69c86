#include "platform/engine/SceneLoader.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "platform/engine/AnimationClip.h"
#include "platform/engine/DataFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/engine/SceneFiles.h"

namespace engine {

namespace fs = std::filesystem;

bool read_json_file(const std::string& path, const std::string& display, JsonDocument& out,
                    std::vector<std::string>& errors, JsonRootWatch* watch) {
    std::string text, error;
    if (!read_data_file(path, text, error)) {
        errors.push_back(display + ": " + error);
        return false;
    }
    if (!(watch ? parse_json_document(std::move(text), out, error, *watch)
                : parse_json_document(std::move(text), out, error))) {
        errors.push_back(display + ": /: " + error);
        return false;
    }
    return true;
}

namespace {

using NameSet = std::set<std::string, std::less<>>;

// Every prefab name the object and its children use; returns how many objects it saw.
// Iterative: nesting is bounded by the parser, but the walk should not depend on it. `stack`
// is scratch space, empty between calls.
std::size_t collect_prefab_names(const JsonValue& root, NameSet& names,
                                 std::vector<const JsonValue*>& stack) {
    std::size_t objects = 0;
    stack.push_back(&root);
    while (!stack.empty()) {
        const JsonValue& object = *stack.back();
        stack.pop_back();
        if (!object.is_object()) continue;
        ++objects;
        // One pass over the members (one per key) instead of a lookup per key.
        for (const JsonMember& m : object.members()) {
            const JsonValue& v = m.value;
            if (m.key.size() == 6 && m.key == "prefab") {
                if (v.is_string() && !names.contains(v.str())) names.emplace(v.str());
            } else if (m.key.size() == 8 && v.is_array() && m.key == "children") {
                for (const JsonValue& c : v) stack.push_back(&c);
            }
        }
    }
    return objects;
}

std::size_t collect_prefab_names(const JsonValue& root, NameSet& names) {
    std::vector<const JsonValue*> stack;
    return collect_prefab_names(root, names, stack);
}

// The prefab names and object count of a scene's "objects", gathered while the file is parsed.
struct SceneWalk {
    NameSet names;
    std::size_t objects = 0;
    std::vector<const JsonValue*> stack;

    static void each(void* walk, const JsonValue& object) {
        auto& w = *static_cast<SceneWalk*>(walk);
        w.objects += collect_prefab_names(object, w.names, w.stack);
    }
};

// A prefab name may name a file in a folder under prefabs/ ("trucks/truck0"), never one outside it.
bool valid_asset_name(const std::string& name) {
    return !name.empty() && name.find("..") == std::string::npos && name.front() != '/' &&
           name.back() != '/' && name.find("//") == std::string::npos && name.find('\\') == std::string::npos;
}

// Where the scene or one of its prefabs names prefab `name` first: "scenes/Level.json:
// /objects/3/children/0/prefab"; "" when nothing does.
std::string prefab_reference(const SceneSource& source, const std::string& name) {
    std::vector<std::pair<const JsonValue*, std::string>> stack;
    const auto search = [&](const std::string& file) -> std::string {
        while (!stack.empty()) {
            auto [object, ptr] = std::move(stack.back());
            stack.pop_back();
            if (!object->is_object()) continue;
            if (const JsonValue* p = object->find("prefab"); p && p->is_string() && p->str() == name)
                return file + ": " + pointer_join(ptr, "prefab");
            if (const JsonValue* children = object->find("children"); children && children->is_array())
                for (std::size_t i = children->size(); i-- > 0;)
                    stack.emplace_back(&(*children)[i], pointer_join(pointer_join(ptr, "children"), i));
        }
        return "";
    };
    if (const JsonValue* objects = source.doc.root().find("objects"); objects && objects->is_array()) {
        for (std::size_t i = objects->size(); i-- > 0;)
            stack.emplace_back(&(*objects)[i], pointer_join("/objects", i));
        if (std::string at = search(source.display); !at.empty()) return at;
    }
    for (const auto& [prefab_name, prefab] : source.prefabs)
        if (const JsonValue* object = prefab->root().find("object")) {
            stack.clear();
            stack.emplace_back(object, "/object");
            if (std::string at = search("prefabs/" + prefab_name + ".json"); !at.empty()) return at;
        }
    return "";
}

// Parsed prefab files by path, each with the prefab names its objects use. An entry lives while
// one of the last kKeptReads scene reads used it.
struct PrefabCache {
    struct Entry {
        std::shared_ptr<const JsonDocument> doc;
        NameSet names;
        // The file as it was before it was read, and when it was read.
        std::uintmax_t size = 0;
        fs::file_time_type mtime, read_at;
        std::uint64_t last_read = 0;
        // The file has not changed since when its size and time are as they were, and it was
        // last written well before it was read: a write after the read gives a later time even
        // on a file system that keeps coarse times. A file written just before it was read is
        // read and parsed again each time, until it has been left alone for a while.
        bool unchanged(std::uintmax_t now_size, fs::file_time_type now_mtime) const {
            return now_size == size && now_mtime == mtime && mtime + std::chrono::seconds(2) < read_at;
        }
    };
    static constexpr std::uint64_t kKeptReads = 3;
    std::mutex mutex;
    std::map<std::string, Entry, std::less<>> entries;
    std::uint64_t reads = 0;

    static PrefabCache& instance() {
        static PrefabCache cache;
        return cache;
    }
    // A scene read begins: entries no recent read used go.
    void begin_read() {
        const std::lock_guard lock(mutex);
        ++reads;
        std::erase_if(entries, [&](const auto& e) { return e.second.last_read + kKeptReads <= reads; });
    }
};

struct PrefabFile {
    std::shared_ptr<const JsonDocument> doc;  // nullptr when it cannot be read
    NameSet names;                            // prefabs its objects use
};

// The prefab file parsed, or no document with its problems in `errors`. The file is read and
// parsed unless the kept entry for it is known unchanged (see Entry::unchanged).
PrefabFile read_prefab_file(const std::string& path, const std::string& display,
                            std::vector<std::string>& errors) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    const fs::file_time_type mtime = ec ? fs::file_time_type() : fs::last_write_time(path, ec);
    const bool stat_ok = !ec;
    PrefabCache& cache = PrefabCache::instance();
    {
        const std::lock_guard lock(cache.mutex);
        if (auto it = cache.entries.find(path);
            stat_ok && it != cache.entries.end() && it->second.unchanged(size, mtime)) {
            it->second.last_read = cache.reads;
            return {it->second.doc, it->second.names};
        }
    }
    const fs::file_time_type read_at = fs::file_time_type::clock::now();
    std::string text, error;
    if (!read_data_file(path, text, error)) {
        errors.push_back(display + ": " + error);
        return {};
    }
    auto doc = std::make_shared<JsonDocument>();
    if (!parse_json_document(std::move(text), *doc, error)) {
        errors.push_back(display + ": /: " + error);
        return {};
    }
    NameSet names;
    if (const JsonValue* object = doc->root().find("object")) collect_prefab_names(*object, names);
    const std::lock_guard lock(cache.mutex);
    PrefabCache::Entry& e = cache.entries[path];
    e = PrefabCache::Entry{
        doc, names, stat_ok ? size : 0, mtime, stat_ok ? read_at : fs::file_time_type(), cache.reads};
    return {doc, std::move(names)};
}

// Reads every prefab the document names, including prefabs inside prefabs. `scene`, when given,
// holds what the parse already gathered from the document's objects.
void read_prefabs(SceneSource& source, const std::string& assets_dir, SceneWalk* scene = nullptr) {
    NameSet wanted;
    if (scene) {
        wanted = std::move(scene->names);
        source.object_count += scene->objects;
    } else if (const JsonValue* objects = source.doc.root().find("objects"); objects && objects->is_array()) {
        for (const JsonValue& o : *objects) source.object_count += collect_prefab_names(o, wanted);
    }
    for (const auto& [name, prefab] : source.prefabs)
        if (const JsonValue* object = prefab->root().find("object")) collect_prefab_names(*object, wanted);
    while (!wanted.empty()) {
        const std::string name = *wanted.begin();
        wanted.erase(wanted.begin());
        if (source.prefabs.count(name)) continue;
        if (!valid_asset_name(name)) {
            source.prefabs[name] = std::make_shared<JsonDocument>();
            continue;
        }
        const std::string file = "prefabs/" + name + ".json";
        std::vector<std::string> unread;
        const std::string shown = name.size() > 80 ? name.substr(0, 80) + "..." : name;
        PrefabFile prefab = read_prefab_file(assets_dir + "/" + file, "prefabs/" + shown + ".json", unread);
        if (!prefab.doc) {
            // Said where the scene names it, so the reference can be found and mended.
            const std::string at = prefab_reference(source, name);
            for (const std::string& e : unread)
                source.errors.push_back(
                    at.empty() ? e : at + ": the prefab \"" + shown + "\" cannot be read: " + e);
            continue;
        }
        wanted.merge(prefab.names);
        source.prefabs[name] = std::move(prefab.doc);
    }
}

}  // namespace

std::vector<std::string> scene_names(const std::string& assets_dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (fs::directory_iterator it(assets_dir + "/scenes", ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") out.push_back(it->path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::unique_ptr<SceneSource> read_scene_source(const std::string& path, const std::string& assets_dir) {
    PrefabCache::instance().begin_read();
    auto source = std::make_unique<SceneSource>();
    source->path = path;
    source->display = path;
    SceneWalk walk;
    JsonRootWatch watch{"objects", &SceneWalk::each, &walk};
    if (read_json_file(path, source->display, source->doc, source->errors, &watch))
        read_prefabs(*source, assets_dir, watch.complete ? &walk : nullptr);
    return source;
}

void forget_kept_prefabs() {
    PrefabCache& cache = PrefabCache::instance();
    const std::lock_guard lock(cache.mutex);
    cache.entries.clear();
}

std::vector<std::string> check_scene_file(Engine& engine, const std::string& path) {
    const fs::path p(path);
    // A prefab file (anywhere under a prefabs/ folder) is checked as a scene holding one instance
    // of it, named by its path below that folder: prefabs/trucks/truck0.json is "trucks/truck0".
    std::string assets_dir = engine.assets_dir();
    std::unique_ptr<SceneSource> source;
    fs::path prefabs_dir = p.parent_path();
    while (!prefabs_dir.empty() && prefabs_dir.filename() != "prefabs" &&
           prefabs_dir != prefabs_dir.parent_path())
        prefabs_dir = prefabs_dir.parent_path();
    if (p.parent_path().filename() == "clips") return check_clip_file(path, "clips/" + p.filename().string());
    std::string prefab_file;  // a prefab checked inside a scene: its messages' file name there
    std::string host_scene;
    if (prefabs_dir.filename() == "prefabs") {
        const std::string name = p.lexically_relative(prefabs_dir).replace_extension().generic_string();
        assets_dir = prefabs_dir.parent_path().string();
        JsonDocument prefab;
        std::vector<std::string> read_errors;
        if (!read_json_file(path, path, prefab, read_errors)) return read_errors;
        // A prefab made for a scene (a level) may name that scene's objects: it is checked where
        // it is placed, in the first scene that holds an instance of it.
        for (const std::string& scene : scene_names(assets_dir)) {
            auto in_scene = read_scene_source(assets_dir + "/scenes/" + scene + ".json", assets_dir);
            if (!in_scene->prefabs.count(name)) continue;
            source = std::move(in_scene);
            prefab_file = "prefabs/" + name + ".json";
            host_scene = "scenes/" + scene + ".json";
            break;
        }
        if (!source) {
            source = std::make_unique<SceneSource>();
            source->display = path;
            source->path = path;
            Json placed = Json::object();
            placed["prefab"] = name;
            Json scene = Json::object();
            scene["format"] = 1;
            scene["name"] = "check";
            scene["objects"] = Json::array({placed});
            source->doc = JsonDocument::from_value(scene);
        }
        source->prefabs[name] = std::make_shared<JsonDocument>(std::move(prefab));
        read_prefabs(*source, assets_dir);
    } else {
        source = read_scene_source(path, assets_dir);
    }
    source->check_scene_names = true;
    source->scene_names = scene_names(assets_dir);
    std::vector<std::string> errors = source->errors;
    if (errors.empty()) {
        BuiltScene built;
        if (build_scene(engine, *source, built, errors))
            for (SceneObject* r : built.roots) engine.discard_staged(r);
    }
    if (prefab_file.empty()) return errors;
    // Only the prefab's own messages, under the name it was given by.
    std::vector<std::string> own;
    for (const std::string& e : errors)
        if (e.compare(0, prefab_file.size() + 1, prefab_file + ":") == 0)
            own.push_back(path + e.substr(prefab_file.size()));
    // The scene's own faults are not the prefab's, but a scene that does not build checks nothing.
    if (own.empty() && !errors.empty())
        own.push_back(path + ": checked inside " + host_scene +
                      ", which has problems of its own: " + errors[0]);
    return own;
}

}  // namespace engine