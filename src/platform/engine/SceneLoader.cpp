#include "platform/engine/SceneLoader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>

#include "platform/engine/AnimationClip.h"
#include "platform/engine/DataFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Meshes.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Suggest.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

bool read_json_file(const std::string& path, const std::string& display, JsonDocument& out,
                    std::vector<std::string>& errors, JsonRootWatch* watch = nullptr) {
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

// ---- building --------------------------------------------------------------------------------

// Text the builder keeps until it ends (pointers, object paths, id prefixes), in chunks that
// never move, so that the pending fields view it instead of each owning strings.
class TextPool {
public:
    std::string_view keep(std::string_view s) {
        if (s.empty()) return {};
        if (s.size() > left_) {
            const std::size_t n = std::max(kChunk, s.size());
            chunks_.push_back(std::make_unique_for_overwrite<char[]>(n));
            at_ = chunks_.back().get();
            left_ = n;
        }
        char* p = at_;
        std::copy(s.begin(), s.end(), p);
        at_ += s.size();
        left_ -= s.size();
        return {p, s.size()};
    }

private:
    static constexpr std::size_t kChunk = std::size_t{64} << 10;
    std::vector<std::unique_ptr<char[]>> chunks_;
    char* at_ = nullptr;
    std::size_t left_ = 0;
};

struct PendingFields {
    Component* component;
    const JsonValue* json;
    const std::string* file;  // the scene's or a prefab's, kept by the builder
    std::string_view pointer;
    std::string_view id_prefix;
    std::string_view object_path;  // for messages
};

// The keys of one object, found in one pass over it rather than a lookup per key.
struct ObjectKeys {
    const JsonValue* id = nullptr;
    const JsonValue* name = nullptr;
    const JsonValue* tag = nullptr;
    const JsonValue* active = nullptr;
    const JsonValue* position = nullptr;
    const JsonValue* rotation = nullptr;
    const JsonValue* scale = nullptr;
    const JsonValue* components = nullptr;
    const JsonValue* children = nullptr;
    const JsonValue* prefab = nullptr;
    std::size_t unknown = 0;  // keys that are none of these

    explicit ObjectKeys(const JsonValue& j) {
        for (const JsonMember& m : j.members())
            if (const JsonValue** slot = find(m.key))
                *slot = &m.value;
            else
                ++unknown;
    }
    const JsonValue** find(std::string_view key) {
        switch (key.size()) {
            case 2:
                return key == "id" ? &id : nullptr;
            case 3:
                return key == "tag" ? &tag : nullptr;
            case 4:
                return key == "name" ? &name : nullptr;
            case 5:
                return key == "scale" ? &scale : nullptr;
            case 6:
                return key == "active" ? &active : key == "prefab" ? &prefab : nullptr;
            case 8:
                return key == "position"   ? &position
                       : key == "rotation" ? &rotation
                       : key == "children" ? &children
                                           : nullptr;
            case 10:
                return key == "components" ? &components : nullptr;
            default:
                return nullptr;
        }
    }
};

// Appends to a string and takes the addition back when it goes out of scope: the builder's
// pointer, path and shown path grow and shrink with the walk instead of being copied per object.
class Grow {
public:
    explicit Grow(std::string& s) : s_(s), mark_(s.size()) {}
    ~Grow() { s_.resize(mark_); }
    std::size_t mark() const { return mark_; }
    Grow(const Grow&) = delete;
    Grow& operator=(const Grow&) = delete;

private:
    std::string& s_;
    std::size_t mark_;
};

// Sets a string for a scope (a prefab's content has pointers and paths of its own) and gives
// the old value back after it.
class Swap {
public:
    Swap(std::string& s, std::string_view value) : s_(s), old_(std::move(s)) { s_.assign(value); }
    ~Swap() { s_ = std::move(old_); }
    Swap(const Swap&) = delete;
    Swap& operator=(const Swap&) = delete;

private:
    std::string& s_;
    std::string old_;
};

void append_index(std::string& s, std::size_t i) {
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, i);
    s.append(digits, end);
}

// `pointer` + "/" + `key` into `out`, reusing its storage; the key escaped as pointer_join does.
const std::string& join_into(std::string& out, std::string_view pointer, std::string_view key) {
    for (const char ch : key)
        if (ch == '~' || ch == '/') return out = pointer_join(pointer, key);
    out.assign(pointer).push_back('/');
    out.append(key);
    return out;
}

class Builder {
public:
    Builder(Engine& engine, const SceneSource& source, std::vector<std::string>& errors)
        : engine_(engine), source_(source), errors_(errors) {}

    bool build(BuiltScene& out);

private:
    // Builds the object at `ptr_` in `file`. `path_` holds the parent's path for ids (relative
    // inside a prefab) and `where_` the parent's path in the scene, for messages; both are as
    // they were when it returns.
    SceneObject* build_object(const JsonValue& j, const std::string& file, std::string_view id_prefix,
                              int depth);
    void build_children(SceneObject& o, const JsonValue& list, const std::string& file,
                        std::string_view id_prefix, int depth);
    void build_components(SceneObject& o, const JsonValue& list, const std::string& file,
                          std::string_view id_prefix);
    bool apply_object_keys(SceneObject& o, const ObjectKeys& keys, const std::string& file);
    void error(const std::string& file, std::string_view ptr, const std::string& msg) {
        errors_.push_back(file + ": " + (ptr.empty() ? std::string("/") : std::string(ptr)) +
                          (where_.empty() ? "" : " (" + where_ + ")") + ": " + msg);
    }
    void read_assets(const JsonValue& j, const std::string& file, AssetTable& into,
                     const std::shared_ptr<const JsonDocument>& doc = nullptr);
    // Registry::type, remembering the last type of each of a few hash slots: a scene names the
    // same few types over and over.
    const TypeInfo* type_named(std::string_view type) {
        const TypeInfo*& seen = types_seen_[detail::NameHash{}(type) % types_seen_.size()];
        if (seen && detail::same_name(seen->name, type)) return seen;
        const TypeInfo* info = Registry::instance().type(type);
        if (info) seen = info;
        return info;
    }
    void read_fields();

    Engine& engine_;
    const SceneSource& source_;
    std::vector<std::string>& errors_;
    std::vector<SceneObject*> roots_;
    SceneIds ids_;
    std::vector<PendingFields> fields_;
    TextPool text_;
    std::string ptr_;    // pointer of the object being built, in its file
    std::string path_;   // path of the object being built, for ids
    std::string where_;  // path of the object being built in the scene, for messages
    std::string id_;     // reused while an id is made
    std::array<const TypeInfo*, 16> types_seen_{};
    ReadContext keys_ctx_;                                       // reads the objects' own keys
    const std::string* keys_file_ = nullptr;                     // the file keys_ctx_ names
    std::unordered_map<std::string, std::string> prefab_files_;  // prefab name -> "prefabs/NAME.json"
    std::shared_ptr<AssetTable> assets_ = std::make_shared<AssetTable>();
};

const std::set<std::string, std::less<>> kObjectKeys = {
    "id", "name", "tag", "active", "position", "rotation", "scale", "components", "children", "prefab"};

bool Builder::apply_object_keys(SceneObject& o, const ObjectKeys& keys, const std::string& file) {
    if (!keys.tag && !keys.active && !keys.position && !keys.rotation && !keys.scale) return true;
    // One context for every object; only its file and object change.
    ReadContext& ctx = keys_ctx_;
    if (keys_file_ != &file) ctx.file = *(keys_file_ = &file);
    ctx.errors = &errors_;
    ctx.object_path.assign(where_);
    bool ok = true;
    // Reads one optional key into a value of its type and hands it on when it is valid.
    std::string key_ptr;
    auto read_key = [&](const char* key, const JsonValue* at, auto value, auto apply) {
        if (!at) return;
        if (Codec<decltype(value)>::read(*at, value, ctx, join_into(key_ptr, ptr_, key)))
            apply(value);
        else
            ok = false;
    };
    read_key("tag", keys.tag, std::string(), [&](const std::string& v) { o.set_tag(v); });
    // Staged objects only take the flag; moments run when the scene switches.
    read_key("active", keys.active, true, [&](bool v) { engine_.set_object_active(o, v); });
    read_key("position", keys.position, Vec3{}, [&](const Vec3& v) { o.set_local_position(v); });
    read_key("rotation", keys.rotation, Quat{}, [&](const Quat& v) { o.set_local_rotation(v); });
    read_key("scale", keys.scale, Vec3{}, [&](const Vec3& v) { o.set_local_scale(v); });
    return ok;
}

SceneObject* Builder::build_object(const JsonValue& j, const std::string& file, std::string_view id_prefix,
                                   int depth) {
    if (!j.is_object()) {
        error(file, ptr_, "expected an object, got " + describe(j));
        return nullptr;
    }
    if (depth > 64) {
        error(file, ptr_, "objects nested too deep (prefabs including themselves?)");
        return nullptr;
    }
    const ObjectKeys keys(j);
    const Grow shown_scope(where_);
    const bool top = where_.empty();
    {
        // Named before the keys are checked, so every message shows the object.
        if (!top) where_ += '/';
        if (keys.name && keys.name->is_string() && !keys.name->str().empty())
            where_ += keys.name->str();
        else if (keys.prefab && keys.prefab->is_string())
            where_.append("<").append(keys.prefab->str()).append(">");
    }
    if (keys.unknown > 0) {
        static const std::vector<std::string> key_names(kObjectKeys.begin(), kObjectKeys.end());
        for (const JsonMember& m : j.members())
            if (!kObjectKeys.contains(m.key))
                error(file, pointer_join(ptr_, m.key),
                      "unknown key \"" + std::string(m.key) + "\"" + did_you_mean(m.key, key_names));
    }

    const JsonValue* prefab = nullptr;
    const std::string* prefab_file_name = nullptr;
    if (const JsonValue* it = keys.prefab) {
        if (!it->is_string()) {
            error(file, pointer_join(ptr_, "prefab"), "expected a prefab name, got " + describe(*it));
            return nullptr;
        }
        auto p = source_.prefabs.find(it->str());
        if (p == source_.prefabs.end()) {
            error(file, pointer_join(ptr_, "prefab"), "unknown prefab " + describe(*it));
            return nullptr;
        }
        auto [named, added] = prefab_files_.try_emplace(p->first);
        if (added) named->second = "prefabs/" + p->first + ".json";
        prefab_file_name = &named->second;
        prefab = p->second->root().find("object");
        if (!prefab) {
            error(*prefab_file_name, "", "a prefab file holds {\"format\": 1, \"object\": {...}}");
            return nullptr;
        }
    }
    const std::optional<ObjectKeys> prefab_keys = prefab ? std::optional<ObjectKeys>(*prefab) : std::nullopt;

    std::string_view name;
    if (const JsonValue* it = keys.name; it && it->is_string())
        name = it->str();
    else if (prefab_keys && prefab_keys->name && prefab_keys->name->is_string())
        name = prefab_keys->name->str();
    else if (it)
        error(file, pointer_join(ptr_, "name"), "expected a string, got " + describe(*it));
    else
        error(file, ptr_, "an object needs a \"name\"");
    if (name.empty()) return nullptr;

    where_.resize(shown_scope.mark());
    if (!top) where_ += '/';
    where_ += name;
    const Grow path_scope(path_);
    if (!path_.empty()) path_ += '/';
    path_ += name;
    id_.assign(id_prefix);
    if (const JsonValue* it = keys.id; it && it->is_string()) {
        id_ += it->str();
    } else {
        if (it) error(file, pointer_join(ptr_, "id"), "expected a string, got " + describe(*it));
        id_ += path_;
    }
    ids_.prefetch(id_);
    // Room for what the file (and the prefab) give it, so that its lists grow once.
    const auto count = [](const JsonValue* list) { return list && list->is_array() ? list->size() : 0; };
    std::size_t components = count(keys.components), children = count(keys.children);
    if (prefab_keys) {
        components += count(prefab_keys->components);
        children += count(prefab_keys->children);
    }
    SceneObject* o = engine_.new_staged_object(std::string(name), components, children);
    if (!ids_.add(id_, o->slot_id())) error(file, pointer_join(ptr_, "id"), "duplicate id \"" + id_ + "\"");

    if (prefab) {
        // The prefab's own content, with its ids under this instance's id.
        id_ += '.';
        const std::string_view inner = text_.keep(id_);
        const Swap ptr_scope(ptr_, "/object");
        apply_object_keys(*o, *prefab_keys, *prefab_file_name);
        if (const JsonValue* it = prefab_keys->components) {
            const Grow components_ptr(ptr_);
            ptr_ += "/components";
            build_components(*o, *it, *prefab_file_name, inner);
        }
        if (const JsonValue* it = prefab_keys->children; it && it->is_array()) {
            const Swap fresh_path(path_, "");
            build_children(*o, *it, *prefab_file_name, inner, depth);
        }
    }
    apply_object_keys(*o, keys, file);
    if (const JsonValue* it = keys.components) {
        const Grow components_ptr(ptr_);
        ptr_ += "/components";
        build_components(*o, *it, file, id_prefix);
    }
    if (const JsonValue* it = keys.children) {
        if (!it->is_array())
            error(file, pointer_join(ptr_, "children"), "expected a list, got " + describe(*it));
        else
            build_children(*o, *it, file, id_prefix, depth);
    }
    return o;
}

void Builder::build_children(SceneObject& o, const JsonValue& list, const std::string& file,
                             std::string_view id_prefix, int depth) {
    const Grow children_ptr(ptr_);
    ptr_ += "/children/";
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Grow child_ptr(ptr_);
        append_index(ptr_, i);
        if (SceneObject* c = build_object(list[i], file, id_prefix, depth + 1))
            engine_.set_staged_parent(*c, o);
    }
}

void Builder::build_components(SceneObject& o, const JsonValue& list, const std::string& file,
                               std::string_view id_prefix) {
    if (!list.is_array()) {
        error(file, ptr_, "expected a list, got " + describe(list));
        return;
    }
    const std::string_view object_path = text_.keep(where_);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const JsonValue& c = list[i];
        const Grow component_ptr(ptr_);
        ptr_ += '/';
        append_index(ptr_, i);
        // "type" and "enabled" in one pass over the component's keys (the first of each, as a
        // lookup would find).
        const JsonValue* type_key = nullptr;
        const JsonValue* enabled = nullptr;
        if (c.is_object())
            for (const JsonMember& m : c.members()) {
                if (!type_key && m.key.size() == 4 && m.key == "type")
                    type_key = &m.value;
                else if (!enabled && m.key.size() == 7 && m.key == "enabled")
                    enabled = &m.value;
            }
        if (!type_key || !type_key->is_string()) {
            error(file, ptr_, "a component needs a \"type\"");
            continue;
        }
        const std::string_view type = type_key->str();
        const TypeInfo* info = type_named(type);
        if (!info) {
            error(file, pointer_join(ptr_, "type"),
                  "unknown type \"" + std::string(type) + "\"" +
                      did_you_mean(type, Registry::instance().type_names()));
            continue;
        }
        if (!info->create) {
            error(file, pointer_join(ptr_, "type"),
                  "type \"" + std::string(type) + "\" cannot be created (abstract)");
            continue;
        }
        auto comp = info->create();
        if (const JsonValue* it = enabled) {
            if (it->is_boolean())
                comp->set_enabled(it->get_bool());
            else
                error(file, pointer_join(ptr_, "enabled"), "expected a boolean, got " + describe(*it));
        }
        Component* raw = comp.get();
        engine_.add_staged_component(o, std::move(comp));
        fields_.push_back({raw, &c, &file, text_.keep(ptr_), id_prefix, object_path});
    }
}

// Fields last: references may point at any object of the file.
void Builder::read_fields() {
    auto find_id = [this](std::string_view id) -> SceneObject* {
        const SlotId slot = ids_.find(id);
        return slot.generation ? engine_.object_at(slot) : nullptr;
    };
    // One context for every component; only its file, object and id prefix change.
    ReadContext ctx;
    ctx.errors = &errors_;
    ctx.assets = assets_.get();
    if (source_.check_scene_names) ctx.scene_names = &source_.scene_names;
    std::string_view prefix;
    std::string scoped;
    ctx.find_id = [&](std::string_view id) -> SceneObject* {
        // Inside a prefab, "@id" names the instance's own objects first.
        if (!prefix.empty()) {
            scoped.assign(prefix).append(id);
            if (SceneObject* o = find_id(scoped)) return o;
        }
        return find_id(id);
    };
    // The same lookup without the object: every id of the table names a live (staged) object.
    ctx.find_slot = [&](std::string_view id) -> SlotId {
        if (!prefix.empty()) {
            scoped.assign(prefix).append(id);
            if (const SlotId slot = ids_.find(scoped); slot.generation) return slot;
        }
        return ids_.find(id);
    };
    std::string field_ptr;
    const std::string* file = nullptr;
    std::string_view shown;  // the kept object path ctx holds: an object's components share it
    // Components and their files' values were made long before in a large scene: each is
    // fetched a few components ahead, so that its cache misses overlap the work on the ones before.
    constexpr std::size_t kAhead = 6;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (i + kAhead < fields_.size()) {
            __builtin_prefetch(fields_[i + kAhead].component);
            __builtin_prefetch(fields_[i + kAhead].json);
        }
        // Then the keys of a value fetched before.
        if (i + kAhead / 2 < fields_.size())
            __builtin_prefetch(fields_[i + kAhead / 2].json->members().data());
        const PendingFields& p = fields_[i];
        if (p.file != file) ctx.file = *(file = p.file);
        if (p.object_path.data() != shown.data() || p.object_path.size() != shown.size())
            ctx.object_path.assign(shown = p.object_path);
        prefix = p.id_prefix;
        const TypeInfo* info = p.component->type();
        for (const auto& [k, value] : p.json->members()) {
            if (k == "type" || k == "enabled") continue;
            const FieldInfo* f = info->field(k);
            if (!f) {
                ctx.error(pointer_join(p.pointer, k), "unknown field \"" + std::string(k) + "\" of " +
                                                          info->name + did_you_mean(k, info->field_names()));
                continue;
            }
            f->read(p.component, value, ctx, join_into(field_ptr, p.pointer, k));
        }
        for (const TypeInfo* t = info; t; t = t->base)
            if (t->check)
                t->check(*p.component, [&](std::string_view field, std::string_view message) {
                    ctx.error(pointer_join(p.pointer, field), std::string(message));
                });
    }
    // Then the checks that look at other objects, whose values are all read now.
    for (const PendingFields& p : fields_)
        for (const TypeInfo* t = p.component->type(); t; t = t->base)
            if (t->check_built) {
                ctx.file = *p.file;
                ctx.object_path.assign(p.object_path);
                t->check_built(*p.component, [&](std::string_view field, std::string_view message) {
                    ctx.error(pointer_join(p.pointer, field), std::string(message));
                });
            }
}

bool Builder::build(BuiltScene& out) {
    const JsonValue& doc = source_.doc.root();
    const std::string& file = source_.display;
    if (!doc.is_object()) {
        error(file, "", "expected a scene object {\"format\": 1, \"name\", \"objects\"}");
        return false;
    }
    for (const auto& [k, v] : doc.members())
        if (k != "format" && k != "name" && k != "objects" && k != "assets")
            error(file, pointer_join("", k), "unknown key \"" + std::string(k) + "\"");
    const JsonValue* format = doc.find("format");
    if (!format || !format->is_number() || format->get_double() != 1)
        error(file, "/format",
              "expected format 1, got " + (format ? describe(*format) : std::string("nothing")));
    if (const JsonValue* name = doc.find("name")) {
        if (name->is_string())
            out.name.assign(name->str());
        else
            error(file, "/name", "expected a string, got " + describe(*name));
    }
    assets_->fallback = &common_assets(engine_.assets_dir());
    if (const JsonValue* assets = doc.find("assets")) read_assets(*assets, file, *assets_);
    for (const auto& [name, prefab] : source_.prefabs)
        if (const JsonValue* assets = prefab->root().find("assets"))
            read_assets(*assets, "prefabs/" + name + ".json", *assets_, prefab);

    ids_.reserve(source_.object_count);
    fields_.reserve(source_.object_count);
    const JsonValue* objects = doc.find("objects");
    if (!objects || !objects->is_array()) {
        error(file, "/objects", "expected a list of objects");
    } else {
        ptr_ = "/objects/";
        for (std::size_t i = 0; i < objects->size(); ++i) {
            const Grow object_ptr(ptr_);
            append_index(ptr_, i);
            if (SceneObject* o = build_object((*objects)[i], file, "", 0)) roots_.push_back(o);
        }
    }
    where_.clear();
    read_fields();

    if (!errors_.empty()) {
        for (SceneObject* r : roots_) engine_.discard_staged(r);
        return false;
    }
    out.roots = roots_;
    out.ids = std::move(ids_);
    out.assets = assets_;
    return true;
}

}  // namespace

// ---- assets ----------------------------------------------------------------------------------

namespace {

// Assets decoded from a prefab document that later loads use again (see read_scene_source): by
// the document, while it lives, and the asset's name. Meshes and clips are shared (code changes
// a mesh through its own copy, MeshFilter::mesh; clips are only read); every other asset is a
// fresh copy of the one decoded, as materials are painted where they are.
class DecodedAssets {
public:
    static DecodedAssets& instance() {
        static DecodedAssets memo;
        return memo;
    }
    std::shared_ptr<Asset> find(const JsonDocument* doc, std::string_view name) {
        const std::lock_guard lock(mutex_);
        auto it = docs_.find(doc);
        if (it == docs_.end() || it->second.doc.expired()) return nullptr;
        auto a = it->second.assets.find(name);
        if (a == it->second.assets.end()) return nullptr;
        auto copy = copy_of(a->second);
        return copy ? copy : a->second;
    }
    // `asset` as decoded; one handed out copied is kept as a copy too, so that no load holds it.
    void add(const std::shared_ptr<const JsonDocument>& doc, const std::string& name,
             std::shared_ptr<Asset> asset) {
        const std::lock_guard lock(mutex_);
        std::erase_if(docs_, [](const auto& d) { return d.second.doc.expired(); });
        Entry& e = docs_[doc.get()];
        if (e.doc.expired()) e = Entry{doc, {}};
        auto copy = copy_of(asset);
        e.assets[name] = copy ? copy : std::move(asset);
    }

private:
    struct Entry {
        std::weak_ptr<const JsonDocument> doc;
        std::map<std::string, std::shared_ptr<Asset>, std::less<>> assets;
    };
    // A fresh copy of an asset that is handed out copied; nullptr for one that is shared.
    static std::shared_ptr<Asset> copy_of(const std::shared_ptr<Asset>& a) {
        if (auto m = std::dynamic_pointer_cast<Material>(a)) return std::make_shared<Material>(*m);
        if (auto c = std::dynamic_pointer_cast<AudioClip>(a)) return std::make_shared<AudioClip>(*c);
        if (auto s = std::dynamic_pointer_cast<Sprite>(a)) return std::make_shared<Sprite>(*s);
        return nullptr;  // a mesh or a clip
    }
    std::mutex mutex_;
    std::map<const JsonDocument*, Entry> docs_;
};

void read_asset_entry(const std::string& name, const JsonValue& j, const std::string& file,
                      const std::string& ptr, AssetTable& into, std::vector<std::string>& errors,
                      const std::shared_ptr<const JsonDocument>& doc) {
    if (doc)
        if (auto decoded = DecodedAssets::instance().find(doc.get(), name)) {
            into.add(std::move(decoded));
            return;
        }
    const std::size_t errors_before = errors.size();
    ReadContext ctx;
    ctx.file = file;
    ctx.errors = &errors;
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        ctx.error(ptr, "an asset needs a \"type\" (AudioClip, Sprite, Material, Mesh, AnimationClip)");
        return;
    }
    const std::string type = j["type"].get<std::string>();
    const auto known = [&](std::initializer_list<const char*> keys) {
        for (const auto& [k, v] : j.members()) {
            bool ok = k == "type";
            for (const char* key : keys) ok = ok || k == key;
            if (!ok) ctx.error(pointer_join(ptr, k), "unknown key \"" + std::string(k) + "\" of " + type);
        }
    };
    std::shared_ptr<Asset> asset;
    if (type == "AudioClip") {
        known({"file", "length"});
        auto a = std::make_shared<AudioClip>();
        if (j.contains("file")) Codec<std::string>::read(j["file"], a->file, ctx, pointer_join(ptr, "file"));
        if (j.contains("length"))
            Codec<float>::read(j["length"], a->length, ctx, pointer_join(ptr, "length"));
        asset = a;
    } else if (type == "Sprite") {
        known({"file", "tint"});
        auto a = std::make_shared<Sprite>();
        if (j.contains("file")) Codec<std::string>::read(j["file"], a->file, ctx, pointer_join(ptr, "file"));
        if (j.contains("tint")) Codec<Color>::read(j["tint"], a->tint, ctx, pointer_join(ptr, "tint"));
        asset = a;
    } else if (type == "Material") {
        known({"color", "colors", "texture", "metallic", "roughness", "unlit"});
        auto a = std::make_shared<Material>();
        if (j.contains("color")) Codec<Color>::read(j["color"], a->color, ctx, pointer_join(ptr, "color"));
        if (j.contains("texture"))
            Codec<std::string>::read(j["texture"], a->texture, ctx, pointer_join(ptr, "texture"));
        if (j.contains("metallic"))
            Codec<float>::read(j["metallic"], a->metallic, ctx, pointer_join(ptr, "metallic"));
        if (j.contains("roughness"))
            Codec<float>::read(j["roughness"], a->roughness, ctx, pointer_join(ptr, "roughness"));
        if (j.contains("unlit")) Codec<bool>::read(j["unlit"], a->unlit, ctx, pointer_join(ptr, "unlit"));
        if (j.contains("colors")) {
            if (!j["colors"].is_object())
                ctx.error(pointer_join(ptr, "colors"), "expected {\"property\": [r, g, b, a]}");
            else
                for (const auto& [k, v] : j["colors"].members()) {
                    Color c;
                    if (Codec<Color>::read(v, c, ctx, pointer_join(pointer_join(ptr, "colors"), k)))
                        a->colors[std::string(k)] = c;
                }
        }
        asset = a;
    } else if (type == "Mesh") {
        known({"vertices", "normals", "triangles"});
        auto a = std::make_shared<Mesh>();
        if (j.contains("vertices"))
            Codec<std::vector<Vec3>>::read(j["vertices"], a->vertices, ctx, pointer_join(ptr, "vertices"));
        if (j.contains("normals"))
            Codec<std::vector<Vec3>>::read(j["normals"], a->normals, ctx, pointer_join(ptr, "normals"));
        if (j.contains("triangles"))
            Codec<std::vector<int>>::read(j["triangles"], a->triangles, ctx, pointer_join(ptr, "triangles"));
        for (std::size_t i = 0; i < a->triangles.size(); ++i)
            if (a->triangles[i] < 0 || static_cast<std::size_t>(a->triangles[i]) >= a->vertices.size()) {
                ctx.error(pointer_join(pointer_join(ptr, "triangles"), i), "vertex index out of range");
                break;
            }
        if (a->normals.empty()) a->recalculate_normals();
        asset = a;
    } else if (type == "AnimationClip") {
        auto a = std::make_shared<AnimationClip>();
        a->name = name;
        if (!read_clip(j, ctx, ptr, *a)) return;
        asset = a;
    } else {
        ctx.error(pointer_join(ptr, "type"), "unknown asset type \"" + type + "\"");
        return;
    }
    asset->name = name;
    if (doc && errors.size() == errors_before) DecodedAssets::instance().add(doc, name, asset);
    into.add(asset);
}

void read_assets_into(const JsonValue& j, const std::string& file, AssetTable& into,
                      std::vector<std::string>& errors,
                      const std::shared_ptr<const JsonDocument>& doc = nullptr) {
    if (!j.is_object()) {
        errors.push_back(file + ": /assets: expected {\"name\": {\"type\": ...}}");
        return;
    }
    for (const auto& [name, entry] : j.members())
        read_asset_entry(std::string(name), entry, file, pointer_join("/assets", name), into, errors, doc);
}

// Every assets/clips/NAME.json is the clip NAME, shared by all scenes (in name order).
void read_clip_folder(const std::string& assets_dir, AssetTable& into, std::vector<std::string>& errors) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(assets_dir + "/clips", ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        const std::string display = "clips/" + f.filename().string();
        JsonDocument doc;
        if (!read_json_file(f.string(), display, doc, errors)) continue;
        ReadContext ctx;
        ctx.file = display;
        ctx.errors = &errors;
        auto clip = std::make_shared<AnimationClip>();
        clip->name = f.stem().string();
        if (read_clip(doc.root(), ctx, "", *clip)) into.add(clip);
    }
}

}  // namespace

void Builder::read_assets(const JsonValue& j, const std::string& file, AssetTable& into,
                          const std::shared_ptr<const JsonDocument>& doc) {
    read_assets_into(j, file, into, errors_, doc);
}

const AssetTable& common_assets(const std::string& assets_dir) {
    static std::map<std::string, std::unique_ptr<AssetTable>> cache;
    auto& slot = cache[assets_dir];
    if (slot) return *slot;
    slot = std::make_unique<AssetTable>();
    slot->fallback = &builtin_assets();
    std::vector<std::string> errors;
    read_clip_folder(assets_dir, *slot, errors);
    const std::string path = assets_dir + "/common.json";
    JsonDocument doc;
    if (path_exists(path) && read_json_file(path, "common.json", doc, errors) &&
        doc.root().contains("assets"))
        read_assets_into(doc.root()["assets"], "common.json", *slot, errors);
    for (const std::string& e : errors) log_error(e);
    return *slot;
}

// ---- public ----------------------------------------------------------------------------------

namespace {

// Reads every prefab the document names, including prefabs inside prefabs. `scene`, when given,
// holds what the parse already gathered from the document's objects.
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

bool build_scene(Engine& engine, const SceneSource& source, BuiltScene& out,
                 std::vector<std::string>& errors) {
    Builder builder(engine, source, errors);
    return builder.build(out);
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
            in_scene->prefabs[name] = std::make_shared<JsonDocument>(std::move(prefab));
            read_prefabs(*in_scene, assets_dir);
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
            source->prefabs[name] = std::make_shared<JsonDocument>(std::move(prefab));
            read_prefabs(*source, assets_dir);
        }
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
