#pragma once
// The one registry of component types, records, enumerations, callable methods and
// process-wide values. Scene files, buttons, events, delayed calls and scripts all go through it.
//
//   reg.component<TextLabel>("TextLabel").field("text", &TextLabel::text);
//   reg.component<Door>("Door").method("Open", &Door::Open);
//   reg.record<Level_Data>("Level_Data").field("time", &Level_Data::time);
//   reg.enumeration<Scenes>("Scenes", kSceneNames);  // the enumeration's name table
//   reg.global("SaveData.CurrentLevel", &SaveData::CurrentLevel);
//   reg.read_only_global<bool>("Ads.Ready", [] { return ads_ready(); });
//
// Game code registers through these typed builders and never handles the engine's JSON values.

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EnumNames.h"
#include "platform/engine/Hash.h"
#include "platform/engine/JsonDocument.h"
#include "platform/engine/Value.h"

namespace engine {

// What fields write back, globals read and set, methods take: the engine's own value.
using Json = Value;

class AssetTable;

// Where a value is read from and where its problems go ("FILE: POINTER: message").
struct ReadContext {
    std::string file;
    std::vector<std::string>* errors = nullptr;
    // Resolves "@id" to an object; nullptr when unknown.
    std::function<SceneObject*(std::string_view id)> find_id;
    // The slot "@id" names (generation 0 when unknown), when the reader knows it without the
    // object: a reference to a whole object is then made without touching it.
    std::function<SlotId(std::string_view id)> find_slot;
    const AssetTable* assets = nullptr;
    // The object the value belongs to, shown next to the pointer: "/objects/2/... (Canvas/Play)".
    std::string object_path;
    // The scenes that exist, when scene-name fields are to be checked against them (`check`).
    const std::vector<std::string>* scene_names = nullptr;

    void error(std::string_view pointer, std::string_view message) const;
};

// Old-to-new map applied to the references of a copied subtree.
struct Remap {
    std::unordered_map<const SceneObject*, SceneObject*> objects;
    std::unordered_map<const Component*, Component*> components;
};

// Text of a JSON value for messages: strings quoted, others as written; long or deeply nested
// values are cut short ("...").
std::string describe(const Json& value);
std::string describe(const JsonValue& value);
std::string pointer_join(std::string_view pointer, std::string_view key);
std::string pointer_join(std::string_view pointer, std::size_t index);

enum class ArgKind { None, Bool, Int, Float, String, Object };

struct MethodArg {
    Json value;
    Ref<SceneObject> object;
};

namespace detail {
inline std::uint64_t load8(const char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}
inline std::uint32_t load4(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
// Registered names are short and looked up often (a delayed call finds its method by name each
// time): compared a word at a time, the last word overlapping the one before, no library call.
inline bool same_name(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* x = a.data();
    const char* y = b.data();
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 < n; i += 8)
            if (load8(x + i) != load8(y + i)) return false;
        return load8(x + n - 8) == load8(y + n - 8);
    }
    if (n >= 4) return load4(x) == load4(y) && load4(x + n - 4) == load4(y + n - 4);
    for (std::size_t i = 0; i < n; ++i)
        if (x[i] != y[i]) return false;
    return true;
}
// A hash for registered names, from their first and last words and their length (names are
// short and mostly differ in those), without a pass over every byte.
struct NameHash {
    std::size_t operator()(std::string_view s) const {
        const std::size_t n = s.size();
        const char* p = s.data();
        std::uint64_t k = n;
        if (n >= 8)
            k ^= load8(p) ^ (load8(p + n - 8) * 0x9E3779B97F4A7C15ull);
        else if (n >= 4)
            k ^= (load4(p) | std::uint64_t(load4(p + n - 4)) << 32) * 0x9E3779B97F4A7C15ull;
        else
            for (std::size_t i = 0; i < n; ++i) k = fnv1a_step(k, static_cast<unsigned char>(p[i]));
        k ^= k >> 33;
        k *= 0xFF51AFD7ED558CCDull;
        return static_cast<std::size_t>(k ^ (k >> 33));
    }
};
}  // namespace detail

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    std::function<void(Component&, const MethodArg&)> call;
    // No-argument methods only: calls it on a component already known to be of the registering
    // type (its TypeInfo or a derived one found the method), without checking the type again.
    std::function<void(Component&)> call_own;
};

// What a field holds beyond its C++ type: a string naming a scene is checked against the scenes
// that exist.
enum class FieldKind { Value, SceneName };

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Value;
    // `owner` is a Component* for component fields, the record itself for record fields.
    std::function<bool(void* owner, const JsonValue&, const ReadContext&, const std::string& ptr)> read;
    std::function<Json(const void* owner)> write;
    std::function<void(void* owner, const Remap&)> remap;
    // Where the field lives inside `owner` (nullptr when `owner` is not of the field's type);
    // empty for fields read through accessors. Maps a member back to its name.
    std::function<const void*(const void* owner)> address;
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    // What Registry::type_of gives for the components `create` makes (this type, unless its C++
    // type was registered again under another name): they are made knowing it.
    const TypeInfo* created_type = nullptr;
    std::function<std::unique_ptr<Component>(const Component&)> clone;
    std::function<bool(const Component&)> is_instance;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    // Checks the values read from a scene file; reports each problem by field name.
    using Report = std::function<void(std::string_view field, std::string_view message)>;
    std::function<void(const Component&, const Report&)> check;
    // Checks that look past the component (a surface at the geometry under it): run once every
    // value of the scene is read, with the same reports.
    std::function<void(const Component&, const Report&)> check_built;

    const FieldInfo* field(std::string_view name) const;
    const MethodInfo* method(std::string_view name) const;
    // The field (of this type or a base) stored at `address` inside `owner`; `index`, when given,
    // receives the field's position in the order `field()` searches.
    const FieldInfo* field_at(const Component* owner, const void* address,
                              std::size_t* index = nullptr) const;
    bool is_a(const TypeInfo& other) const;
    // Every field and method name, the base type's included.
    std::vector<std::string> field_names() const;
    std::vector<std::string> method_names() const;
};

struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
    const FieldInfo* field(std::string_view name) const;
};

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> members;
    const std::string* name_of(int value) const;
    const int* value_of(std::string_view name) const;
};

struct GlobalInfo {
    std::string name;
    std::function<Json()> get;
    // Returns "" on success or what was wrong with the value.
    std::function<std::string(const Json&)> set;
};

template <class T>
struct RecordTable {
    static inline RecordInfo* info = nullptr;
};
template <class E>
struct EnumTable {
    static inline EnumInfo* info = nullptr;
};

// How a field type reads from scene-file JSON, writes back and follows a copy. The primary
// template is a record registered with Registry::record<T>().
template <class T, class Enable = void>
struct Codec {
    static bool read(const JsonValue& j, T& v, const ReadContext& ctx, const std::string& ptr);
    static Json write(const T& v);
    static void remap(T& v, const Remap& m);
};

class Registry;

template <class T>
class ComponentBuilder {
public:
    explicit ComponentBuilder(TypeInfo& info) : info_(info) {}
    template <class B>
    ComponentBuilder& base();
    template <class F, class Owner>
    ComponentBuilder& field(std::string name, F Owner::*member);
    // A string field that names a scene (`check` reports a scene that does not exist).
    template <class Owner>
    ComponentBuilder& scene_field(std::string name, std::string Owner::*member);
    // A field read and written through accessors (for values with rules such as a clamp).
    template <class F, class Owner>
    ComponentBuilder& property(std::string name, F (Owner::*getter)() const, void (Owner::*setter)(F));
    template <class R, class Owner, class... A>
    ComponentBuilder& method(std::string name, R (Owner::*fn)(A...));
    // Values a scene file may not give (a negative size, a count that does not match): the
    // loader reports each as FILE: POINTER: message and does not load the scene.
    //   .check([](const Box& b, const TypeInfo::Report& bad) { if (b.size <= 0) bad("size", "must be > 0");
    //   })
    ComponentBuilder& check(std::function<void(const T&, const TypeInfo::Report&)> fn) {
        info_.check = [fn = std::move(fn)](const Component& c, const TypeInfo::Report& report) {
            if (auto* t = dynamic_cast<const T*>(&c)) fn(*t, report);
        };
        return *this;
    }
    ComponentBuilder& check_built(std::function<void(const T&, const TypeInfo::Report&)> fn) {
        info_.check_built = [fn = std::move(fn)](const Component& c, const TypeInfo::Report& report) {
            if (auto* t = dynamic_cast<const T*>(&c)) fn(*t, report);
        };
        return *this;
    }
    TypeInfo& info() { return info_; }

private:
    TypeInfo& info_;
};

template <class T>
class RecordBuilder {
public:
    explicit RecordBuilder(RecordInfo& info) : info_(info) {}
    template <class F>
    RecordBuilder& field(std::string name, F T::*member);

private:
    RecordInfo& info_;
};

class Registry {
public:
    static Registry& instance();

    template <class T>
    ComponentBuilder<T> component(std::string name);
    template <class T>
    RecordBuilder<T> record(std::string name);
    template <class E>
    void enumeration(std::string name, std::vector<std::pair<std::string, int>> members);
    // From the enumeration's one name table (EnumNames.h).
    template <class E, std::size_t N>
    void enumeration(std::string name, const EnumNames<E, N>& table) {
        std::vector<std::pair<std::string, int>> members;
        for (const EnumName<E>& entry : table)
            members.emplace_back(entry.name, static_cast<int>(entry.value));
        enumeration<E>(std::move(name), std::move(members));
    }
    // A process-wide value scripts read and set ("Type.Name").
    template <class T>
    void global(std::string name, T* variable);
    // A value computed when read; setting it is an error ("NAME is read only").
    template <class T>
    void read_only_global(std::string name, std::function<T()> get);
    // A value read through `get` and set through `set`, which returns "" or what was wrong.
    template <class T>
    void global_value(std::string name, std::function<T()> get, std::function<std::string(const T&)> set);
    // The same on the engine's scene-file values; game code uses the typed forms above.
    void global(std::string name, std::function<Json()> get, std::function<std::string(const Json&)> set);

    const TypeInfo* type(std::string_view name) const;
    const TypeInfo* type_of(const Component& c) const;
    template <class T>
    const TypeInfo* type_of_static() const {
        auto it = by_type_.find(typeid(T));
        return it == by_type_.end() ? nullptr : it->second;
    }
    const GlobalInfo* find_global(std::string_view name) const;
    const std::map<std::string, GlobalInfo, std::less<>>& globals() const { return globals_; }
    std::vector<std::string> type_names() const;
    std::vector<std::string> global_names() const;

private:
    TypeInfo& add_type(std::string name, std::type_index type);
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> types_;
    std::unordered_map<std::type_index, TypeInfo*> by_type_;
    // Scene files name a type per component: by hash, the keys viewing each TypeInfo's name.
    std::unordered_map<std::string_view, TypeInfo*, detail::NameHash> by_name_;
    std::vector<std::unique_ptr<RecordInfo>> records_;
    std::vector<std::unique_ptr<EnumInfo>> enums_;
    std::map<std::string, GlobalInfo, std::less<>> globals_;
};

// Reads a scene name: a string, and when `ctx.scene_names` is set one of them.
bool read_scene_name(const JsonValue& j, std::string& v, const ReadContext& ctx, const std::string& ptr);

// Registers the engine's own components (UI, audio, animation, rendering data, timeline).
void register_engine_types(Registry& reg);

}  // namespace engine

#include "platform/engine/Codecs.h"
