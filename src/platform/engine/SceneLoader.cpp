#include "platform/engine/SceneLoader.h"

#include <algorithm>
#include <filesystem>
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
    // The empty test comes first because front() and back() need at least one character.
    // "trucks/truck0" passes; "/truck0", "trucks/", "trucks//truck0" and "../truck0" fail. Two
    // dots are refused anywhere, so "a..b" fails too.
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
        if (const JsonValue* object = prefab.root().find("object")) {
            stack.clear();
            stack.emplace_back(object, "/object");
            if (std::string at = search("prefabs/" + prefab_name + ".json"); !at.empty()) return at;
        }
    return "";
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
        if (const JsonValue* object = prefab.root().find("object")) collect_prefab_names(*object, wanted);
    while (!wanted.empty()) {
        const std::string name = *wanted.begin();
        wanted.erase(wanted.begin());
        if (source.prefabs.count(name)) continue;
        if (!valid_asset_name(name)) {
            source.prefabs[name] = JsonDocument();
            continue;
        }
        JsonDocument prefab;
        const std::string file = "prefabs/" + name + ".json";
        std::vector<std::string> unread;
        const std::string shown = name.size() > 80 ? name.substr(0, 80) + "..." : name;
        if (!read_json_file(assets_dir + "/" + file, "prefabs/" + shown + ".json", prefab, unread)) {
            // Said where the scene names it, so the reference can be found and mended.
            const std::string at = prefab_reference(source, name);
            for (const std::string& e : unread)
                source.errors.push_back(
                    at.empty() ? e : at + ": the prefab \"" + shown + "\" cannot be read: " + e);
            continue;
        }
        if (const JsonValue* object = prefab.root().find("object")) collect_prefab_names(*object, wanted);
        source.prefabs[name] = std::move(prefab);
    }
}

}  // namespace

// Returns the sorted file names without folder or extension, "level1" for level1.json. A missing
// folder gives an empty list.
std::vector<std::string> scene_names(const std::string& assets_dir) {
    std::vector<std::string> out;
    std::error_code ec;
    // increment(ec) reports a failure through the code where ++ would throw; the loop then ends
    // with the names found so far.
    for (fs::directory_iterator it(assets_dir + "/scenes", ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") out.push_back(it->path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::unique_ptr<SceneSource> read_scene_source(const std::string& path, const std::string& assets_dir) {
    auto source = std::make_unique<SceneSource>();
    source->path = path;
    source->display = path;
    SceneWalk walk;
    JsonRootWatch watch{"objects", &SceneWalk::each, &walk};
    if (read_json_file(path, source->display, source->doc, source->errors, &watch))
        read_prefabs(*source, assets_dir, watch.complete ? &walk : nullptr);
    return source;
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
        source->prefabs[name] = std::move(prefab);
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