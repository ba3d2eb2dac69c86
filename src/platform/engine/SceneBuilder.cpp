#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <set>
#include <unordered_map>

#include "platform/engine/Engine.h"
#include "platform/engine/Registry.h"
#include "platform/engine/SceneFiles.h"
#include "platform/engine/SceneLoader.h"
#include "platform/engine/Suggest.h"

namespace engine {

namespace {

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

// The prefab an object places: its "object", the file it came from and that object's keys.
struct PlacedPrefab {
    const JsonValue* object = nullptr;
    const std::string* file = nullptr;
    std::optional<ObjectKeys> keys;
};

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
    // The passes of build_object, in order.
    void show_object(const ObjectKeys& keys, bool top);
    void report_unknown_keys(const JsonValue& j, const std::string& file);
    bool find_prefab(const ObjectKeys& keys, const std::string& file, PlacedPrefab& out);
    std::string_view object_name(const ObjectKeys& keys, const PlacedPrefab& prefab, const std::string& file);
    void make_id(const ObjectKeys& keys, const std::string& file, std::string_view id_prefix);
    SceneObject* new_object(std::string_view name, const ObjectKeys& keys, const PlacedPrefab& prefab,
                            const std::string& file);
    void build_prefab_content(SceneObject& o, const PlacedPrefab& prefab, int depth);
    void build_own_content(SceneObject& o, const ObjectKeys& keys, const std::string& file,
                           std::string_view id_prefix, int depth);
    void build_children(SceneObject& o, const JsonValue& list, const std::string& file,
                        std::string_view id_prefix, int depth);
    void build_components(SceneObject& o, const JsonValue& list, const std::string& file,
                          std::string_view id_prefix);
    bool apply_object_keys(SceneObject& o, const ObjectKeys& keys, const std::string& file);
    void error(const std::string& file, std::string_view ptr, const std::string& msg) {
        errors_.push_back(file + ": " + (ptr.empty() ? std::string("/") : std::string(ptr)) +
                          (where_.empty() ? "" : " (" + where_ + ")") + ": " + msg);
    }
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

// Names the object in `where_` before its keys are checked, so every message shows it.
void Builder::show_object(const ObjectKeys& keys, bool top) {
    if (!top) where_ += '/';
    if (keys.name && keys.name->is_string() && !keys.name->str().empty())
        where_ += keys.name->str();
    else if (keys.prefab && keys.prefab->is_string())
        where_.append("<").append(keys.prefab->str()).append(">");
}

void Builder::report_unknown_keys(const JsonValue& j, const std::string& file) {
    static const std::vector<std::string> key_names(kObjectKeys.begin(), kObjectKeys.end());
    for (const JsonMember& m : j.members())
        if (!kObjectKeys.contains(m.key))
            error(file, pointer_join(ptr_, m.key),
                  "unknown key \"" + std::string(m.key) + "\"" + did_you_mean(m.key, key_names));
}

bool Builder::find_prefab(const ObjectKeys& keys, const std::string& file, PlacedPrefab& out) {
    const JsonValue* it = keys.prefab;
    if (!it) return true;
    if (!it->is_string()) {
        error(file, pointer_join(ptr_, "prefab"), "expected a prefab name, got " + describe(*it));
        return false;
    }
    auto p = source_.prefabs.find(it->str());
    if (p == source_.prefabs.end()) {
        error(file, pointer_join(ptr_, "prefab"), "unknown prefab " + describe(*it));
        return false;
    }
    auto [named, added] = prefab_files_.try_emplace(p->first);
    if (added) named->second = "prefabs/" + p->first + ".json";
    out.file = &named->second;
    out.object = p->second.root().find("object");
    if (!out.object) {
        error(*out.file, "", "a prefab file holds {\"format\": 1, \"object\": {...}}");
        return false;
    }
    out.keys.emplace(*out.object);
    return true;
}

std::string_view Builder::object_name(const ObjectKeys& keys, const PlacedPrefab& prefab,
                                      const std::string& file) {
    if (const JsonValue* it = keys.name; it && it->is_string()) return it->str();
    if (prefab.keys && prefab.keys->name && prefab.keys->name->is_string()) return prefab.keys->name->str();
    if (keys.name)
        error(file, pointer_join(ptr_, "name"), "expected a string, got " + describe(*keys.name));
    else
        error(file, ptr_, "an object needs a \"name\"");
    return {};
}

// The object's id into `id_`: its "id" or its path, after the prefix of the prefab it is in.
void Builder::make_id(const ObjectKeys& keys, const std::string& file, std::string_view id_prefix) {
    id_.assign(id_prefix);
    if (const JsonValue* it = keys.id; it && it->is_string()) {
        id_ += it->str();
    } else {
        if (it) error(file, pointer_join(ptr_, "id"), "expected a string, got " + describe(*it));
        id_ += path_;
    }
    ids_.prefetch(id_);
}

SceneObject* Builder::new_object(std::string_view name, const ObjectKeys& keys, const PlacedPrefab& prefab,
                                 const std::string& file) {
    // Room for what the file (and the prefab) give it, so that its lists grow once.
    const auto count = [](const JsonValue* list) { return list && list->is_array() ? list->size() : 0; };
    std::size_t components = count(keys.components), children = count(keys.children);
    if (prefab.keys) {
        components += count(prefab.keys->components);
        children += count(prefab.keys->children);
    }
    SceneObject* o = engine_.new_staged_object(std::string(name), components, children);
    if (!ids_.add(id_, o->slot_id())) error(file, pointer_join(ptr_, "id"), "duplicate id \"" + id_ + "\"");
    return o;
}

// The prefab's own content, with its ids under this instance's id.
void Builder::build_prefab_content(SceneObject& o, const PlacedPrefab& prefab, int depth) {
    id_ += '.';
    const std::string_view inner = text_.keep(id_);
    const Swap ptr_scope(ptr_, "/object");
    apply_object_keys(o, *prefab.keys, *prefab.file);
    if (const JsonValue* it = prefab.keys->components) {
        const Grow components_ptr(ptr_);
        ptr_ += "/components";
        build_components(o, *it, *prefab.file, inner);
    }
    if (const JsonValue* it = prefab.keys->children; it && it->is_array()) {
        const Swap fresh_path(path_, "");
        build_children(o, *it, *prefab.file, inner, depth);
    }
}

// What the file itself gives the object, after (and over) its prefab's.
void Builder::build_own_content(SceneObject& o, const ObjectKeys& keys, const std::string& file,
                                std::string_view id_prefix, int depth) {
    apply_object_keys(o, keys, file);
    if (const JsonValue* it = keys.components) {
        const Grow components_ptr(ptr_);
        ptr_ += "/components";
        build_components(o, *it, file, id_prefix);
    }
    if (const JsonValue* it = keys.children) {
        if (!it->is_array())
            error(file, pointer_join(ptr_, "children"), "expected a list, got " + describe(*it));
        else
            build_children(o, *it, file, id_prefix, depth);
    }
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
    show_object(keys, top);
    if (keys.unknown > 0) report_unknown_keys(j, file);
    PlacedPrefab prefab;
    if (!find_prefab(keys, file, prefab)) return nullptr;
    const std::string_view name = object_name(keys, prefab, file);
    if (name.empty()) return nullptr;

    where_.resize(shown_scope.mark());
    if (!top) where_ += '/';
    where_ += name;
    const Grow path_scope(path_);
    if (!path_.empty()) path_ += '/';
    path_ += name;
    make_id(keys, file, id_prefix);
    SceneObject* o = new_object(name, keys, prefab, file);
    if (prefab.object) build_prefab_content(*o, prefab, depth);
    build_own_content(*o, keys, file, id_prefix, depth);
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
    if (const JsonValue* assets = doc.find("assets")) read_assets_into(*assets, file, *assets_, errors_);
    for (const auto& [name, prefab] : source_.prefabs)
        if (const JsonValue* assets = prefab.root().find("assets"))
            read_assets_into(*assets, "prefabs/" + name + ".json", *assets_, errors_);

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

bool build_scene(Engine& engine, const SceneSource& source, BuiltScene& out,
                 std::vector<std::string>& errors) {
    Builder builder(engine, source, errors);
    return builder.build(out);
}

}  // namespace engine
