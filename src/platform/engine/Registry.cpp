/*
 * Keeps the tables of registered component types and globals, and turns scene-file JSON into field
 * values, references, events and assets and back again. A reader takes the value, a ReadContext
 * and the value's JSON pointer; on failure it reports through ReadContext::error and returns false
 * or null, so its caller can carry on and gather further problems. References split into an id,
 * which the context resolves, and an optional type name, which the registry resolves, so types
 * must be registered before a scene that names them is read. Events build on this: read_event
 * turns each call into handles plus a MethodInfo pointer, and Event::invoke runs them later.
 * Lookups return pointers into the tables, so the entries must stay where they are while such
 * pointers are held.
 */
#include "platform/engine/Registry.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Suggest.h"

namespace engine {

// Builds "FILE: POINTER (OBJECT): message", with "/" for an empty pointer and no brackets when the
// object path is empty. It only records the problem: the reader that calls it must still return
// failure itself.
void ReadContext::error(std::string_view pointer, std::string_view message) const {
    std::string line = file + ": " + std::string(pointer.empty() ? "/" : pointer) +
                       (object_path.empty() ? std::string() : " (" + object_path + ")") + ": " +
                       std::string(message);
    if (errors)
        errors->push_back(std::move(line));
    else
        log_error(line);
}

namespace {

// Serves both as the cap for one string and as the size of the whole text at which nothing more is
// started. The result can therefore run past it: a long string begun when 200 characters are
// already written adds up to 205 more (200, the dots and two quotes).
constexpr std::size_t kDescribeChars = 200;
// The outermost value is depth 0, so containers at depths 0 to 7 are opened and a non-empty one at
// depth 8 shows only "...".
constexpr int kDescribeDepth = 8;

void describe_string(std::string_view s, std::string& out) {
    out += '"';
    if (s.size() > kDescribeChars)
        out.append(s.substr(0, kDescribeChars)).append("...");
    else
        out += s;
    out += '"';
}

// Writes at most about kDescribeChars characters and kDescribeDepth levels, so a huge or deeply
// nested value costs little and never recurses far. `V`: a parsed file's value or an engine value.
template <class V>
void describe_into(const V& value, std::string& out, int depth) {
    // Once the text is over the limit nested values add nothing, but the callers still write their
    // closing brackets, so the brackets stay balanced.
    if (out.size() > kDescribeChars) return;
    if (value.is_string()) return describe_string(value.str(), out);
    if (!value.is_structured()) {
        out += value.dump();
        return;
    }
    const bool array = value.is_array();
    out += array ? '[' : '{';
    if (depth >= kDescribeDepth && !value.empty()) {
        out += "...";
    } else {
        bool first = true;
        // Called before each element: either writes the separating comma and allows the element,
        // or writes ",..." once and ends the loop.
        const auto next = [&]() {
            if (out.size() > kDescribeChars) {
                out += ",...";
                return false;
            }
            if (!first) out += ',';
            first = false;
            return true;
        };
        if (array) {
            for (const auto& e : value.elements()) {
                if (!next()) break;
                describe_into(e, out, depth + 1);
            }
        } else {
            for (const auto& m : value.members()) {
                if (!next()) break;
                // The comma just written by next() may have crossed the limit, so the size is
                // tested again before the key.
                if (out.size() <= kDescribeChars) describe_string(m.key, out);
                out += ':';
                describe_into(m.value, out, depth + 1);
            }
        }
    }
    out += array ? ']' : '}';
}

}  // namespace

std::string describe(const Json& value) {
    std::string out;
    describe_into(value, out, 0);
    return out;
}

std::string describe(const JsonValue& value) {
    std::string out;
    describe_into(value, out, 0);
    return out;
}

namespace {
// RFC 6901: "~" becomes "~0" and "/" becomes "~1".
std::string escape_pointer_token(std::string_view key) {
    std::string out;
    // A single pass over the input, so the "~" of an escape just written is not escaped again:
    // "a/b~c" becomes "a~1b~0c".
    for (char ch : key) {
        if (ch == '~')
            out += "~0";
        else if (ch == '/')
            out += "~1";
        else
            out += ch;
    }
    return out;
}
}  // namespace

// Appends one escaped key: "/objects/2" and "a/b" give "/objects/2/a~1b". Only the new key is
// escaped; `pointer` must already be in pointer form, and an empty one stands for the document
// root.
std::string pointer_join(std::string_view pointer, std::string_view key) {
    return std::string(pointer) + "/" + escape_pointer_token(key);
}

std::string pointer_join(std::string_view pointer, std::size_t index) {
    return std::string(pointer) + "/" + std::to_string(index);
}

// Hands `ok` back unchanged, so a caller can test and report in one expression. The value is
// described only on failure, but `ptr` is built by the caller either way, which is why the event
// readers guard this call.
bool expect_kind(bool ok, const char* what, const JsonValue& j, const ReadContext& ctx,
                 const std::string& ptr) {
    if (!ok) ctx.error(ptr, std::string("expected ") + what + ", got " + describe(j));
    return ok;
}

// Checks everything before writing anything, so `out` is untouched on failure. `out` needs room
// for max_n floats, yet only j.size() of them are written: with a range of 3 to 4 and three
// numbers given, out[3] keeps what it held.
bool read_floats(const JsonValue& j, float* out, std::size_t min_n, std::size_t max_n, const char* what,
                 const ReadContext& c, const std::string& p) {
    bool ok = j.is_array() && j.size() >= min_n && j.size() <= max_n;
    if (ok)
        for (const JsonValue& e : j) ok = ok && e.is_number();
    if (!expect_kind(ok, what, j, c, p)) return false;
    // A number may be valid JSON and still not fit a float, such as 1e39. The message points at
    // the single element rather than the whole array.
    for (std::size_t i = 0; i < j.size(); ++i)
        if (!number_fits<float>(j[i])) {
            c.error(pointer_join(p, i), "number out of range: " + describe(j[i]));
            return false;
        }
    for (std::size_t i = 0; i < j.size(); ++i) out[i] = j[i].get<float>();
    return true;
}

// Searches the type's own fields before its base's, so a derived field hides a base field of the
// same name. The result points into a vector: adding more fields to that type can move it.
const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const FieldInfo& f : t->fields)
            if (detail::same_name(f.name, n)) return &f;
    return nullptr;
}

// Finds a field by comparing addresses inside `owner`. Positions run on from the type into its
// base: with two own fields, the base's second field has index 3. `index` is left untouched when
// nothing matches.
const FieldInfo* TypeInfo::field_at(const Component* owner, const void* address, std::size_t* index) const {
    std::size_t i = 0;
    for (const TypeInfo* t = this; t; t = t->base)
        for (const FieldInfo& f : t->fields) {
            if (f.address && f.address(owner) == address) {
                if (index) *index = i;
                return &f;
            }
            // Counted even for a field without an address function, which can never match, so that
            // positions agree with the order of field().
            ++i;
        }
    return nullptr;
}

// Same order as field(): a derived method hides the base's. read_event_call stores the returned
// pointer in the event, so methods should not be added to a type once events refer to it.
const MethodInfo* TypeInfo::method(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const MethodInfo& m : t->methods)
            if (detail::same_name(m.name, n)) return &m;
    return nullptr;
}

// Lists names in the order field() searches; a name present in both a type and its base appears
// twice.
std::vector<std::string> TypeInfo::field_names() const {
    std::vector<std::string> out;
    for (const TypeInfo* t = this; t; t = t->base)
        for (const FieldInfo& f : t->fields) out.push_back(f.name);
    return out;
}

std::vector<std::string> TypeInfo::method_names() const {
    std::vector<std::string> out;
    for (const TypeInfo* t = this; t; t = t->base)
        for (const MethodInfo& m : t->methods) out.push_back(m.name);
    return out;
}

// Compares TypeInfo addresses, not names, which works because add_type keeps one TypeInfo per name
// at a fixed address. A type counts as its own kind.
bool TypeInfo::is_a(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

const FieldInfo* RecordInfo::field(std::string_view n) const {
    for (const FieldInfo& f : fields)
        if (detail::same_name(f.name, n)) return &f;
    return nullptr;
}

// When several names share a value, the first one registered is returned.
const std::string* EnumInfo::name_of(int value) const {
    for (const auto& [n, v] : members)
        if (v == value) return &n;
    return nullptr;
}

// Returns a pointer rather than an int so that an unknown name can be told from a member whose
// value is 0 or negative.
const int* EnumInfo::value_of(std::string_view n) const {
    for (const auto& [name, v] : members)
        if (name == n) return &v;
    return nullptr;
}

// Built on the first call, so registrations that run during static initialisation find it ready.
Registry& Registry::instance() {
    static Registry registry;
    return registry;
}

// Adds a type, or starts an existing name afresh. The TypeInfo object is reused on re-registration
// and only its contents are reset, so pointers to it, such as another type's `base`, still point
// at the type of that name.
TypeInfo& Registry::add_type(std::string name, std::type_index type) {
    auto& slot = types_[name];
    by_name_.erase(name);  // its key views the name about to be replaced
    if (!slot) slot = std::make_unique<TypeInfo>();
    *slot = TypeInfo{};
    // Must come before the by_name_ insertion below, whose key is a view of this string; changing
    // the name later would break the hash table.
    slot->name = std::move(name);
    slot->type = type;
    // The latest registration of a C++ type wins here, and this is what type_of returns.
    by_type_[type] = slot.get();
    by_name_[slot->name] = slot.get();
    // Keeps created_type in step with by_type_ under every name of the same C++ type. If a class
    // is registered as "A" and then as "B", both entries end with created_type pointing at "B".
    for (auto& [n, t] : types_)
        if (t->type == type) t->created_type = slot.get();
    return *slot;
}

// Registering a name again replaces the earlier accessors. The name is copied into the entry first
// because it is then moved into the key.
void Registry::global(std::string name, std::function<Json()> get,
                      std::function<std::string(const Json&)> set) {
    GlobalInfo g{name, std::move(get), std::move(set)};
    globals_[std::move(name)] = std::move(g);
}

const TypeInfo* Registry::type(std::string_view name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second;
}

// Looks up the exact dynamic class of `c`. A class that is not registered gives nullptr even when
// its base class is.
const TypeInfo* Registry::type_of(const Component& c) const {
    auto it = by_type_.find(typeid(c));
    return it == by_type_.end() ? nullptr : it->second;
}

// The map's transparent comparator accepts the view directly, without building a string.
const GlobalInfo* Registry::find_global(std::string_view name) const {
    auto it = globals_.find(name);
    return it == globals_.end() ? nullptr : &it->second;
}

// Names come out sorted, since types_ is an ordered map.
std::vector<std::string> Registry::type_names() const {
    std::vector<std::string> out;
    for (const auto& [n, t] : types_) out.push_back(n);
    return out;
}

std::vector<std::string> Registry::global_names() const {
    std::vector<std::string> out;
    for (const auto& [n, g] : globals_) out.push_back(n);
    return out;
}

// An empty name is accepted even when there is a scene list, and any string is accepted when there
// is none. `v` changes only on success.
bool read_scene_name(const JsonValue& j, std::string& v, const ReadContext& ctx, const std::string& ptr) {
    if (!expect_kind(j.is_string(), "a scene name", j, ctx, ptr)) return false;
    const std::string_view name = j.str();
    if (ctx.scene_names && !name.empty() &&
        std::find(ctx.scene_names->begin(), ctx.scene_names->end(), name) == ctx.scene_names->end()) {
        ctx.error(ptr, "unknown scene \"" + std::string(name) + "\"" + did_you_mean(name, *ctx.scene_names));
        return false;
    }
    v.assign(name);
    return true;
}

// ---- references --------------------------------------------------------------------------

namespace {

// "@id" or "@id/Type" split into views of the string; false for anything else.
bool split_reference(const JsonValue& j, std::string_view& id, std::string_view& type) {
    if (!j.is_string()) return false;
    const std::string_view s = j.str();
    // A lone "@" has no id and is refused.
    if (s.size() < 2 || s[0] != '@') return false;
    // With a registered type Button, "@Canvas/Play/Button" splits into id "Canvas/Play" and type
    // "Button".
    const auto slash = s.rfind('/');
    // "@id/Type": the type is the part after the last slash when it names a registered type;
    // ids themselves may hold slashes (paths).
    if (slash != std::string_view::npos && slash > 1 && Registry::instance().type(s.substr(slash + 1))) {
        id = s.substr(1, slash - 1);
        type = s.substr(slash + 1);
    } else {
        // An unregistered last part stays in the id, so a misspelt type name is later reported as
        // an unknown id, not as an unknown type.
        id = s.substr(1);
        type = {};
    }
    return true;
}

// Without a resolver in the context every id counts as unknown.
SceneObject* find_reference(const ReadContext& ctx, std::string_view id) {
    return ctx.find_id ? ctx.find_id(id) : nullptr;
}

std::string dangling(const JsonValue& j, std::string_view id) {
    return "dangling reference " + describe(j) + ": no object with id \"" + std::string(id) + "\"";
}

// The pointer of a value is only spelt out when a message needs it.
using PointerFn = std::function<std::string()>;

// Resolves the id to an object, then takes that object's first component that fits both the named
// type and `accept`. Null is a valid reference: it returns true with `out` null, so a caller must
// not take success to mean that there is a component.
bool component_reference(const JsonValue& j, Component*& out, const ReadContext& ctx, const PointerFn& ptr,
                         const std::function<bool(const Component&)>& accept) {
    out = nullptr;
    if (j.is_null()) return true;
    std::string_view id, type;
    if (!split_reference(j, id, type)) {
        ctx.error(ptr(), "expected a component reference \"@id/Type\" or null, got " + describe(j));
        return false;
    }
    SceneObject* o = find_reference(ctx, id);
    if (!o) {
        ctx.error(ptr(), dangling(j, id));
        return false;
    }
    // split_reference yields a type only when it is registered, so `want` is null just when no
    // type was written.
    const TypeInfo* want = type.empty() ? nullptr : Registry::instance().type(type);
    // The first fit in component order wins, so a reference cannot pick the second of two equal
    // components. is_a lets a base type's name match a derived component.
    for (const auto& c : o->components()) {
        if (want) {
            const TypeInfo* has = c->type();
            if (!has || !has->is_a(*want)) continue;
        }
        if (!accept(*c)) continue;
        out = c.get();
        return true;
    }
    ctx.error(ptr(), "dangling reference " + describe(j) + ": object \"" + std::string(id) + "\" has no " +
                         (type.empty() ? std::string("component of the field's type") : std::string(type)) +
                         " that fits the field");
    return false;
}

}  // namespace

// Accepts only "@id" or null; a reference with a type part is refused. `v` keeps its old value on
// failure and becomes empty for null.
bool read_object_ref(const JsonValue& j, Ref<SceneObject>& v, const ReadContext& ctx,
                     const std::string& ptr) {
    if (j.is_null()) {
        v = nullptr;
        return true;
    }
    std::string_view id, type;
    if (!split_reference(j, id, type) || !type.empty()) {
        ctx.error(ptr, "expected an object reference \"@id\" or null, got " + describe(j));
        return false;
    }
    SceneObject* o = find_reference(ctx, id);
    if (!o) {
        ctx.error(ptr, dangling(j, id));
        return false;
    }
    v = Ref<SceneObject>(o);
    return true;
}

bool read_component_ref(const JsonValue& j, Component*& out, const ReadContext& ctx, const std::string& ptr,
                        const std::function<bool(const Component&)>& accept) {
    return component_reference(
        j, out, ctx, [&] { return ptr; }, accept);
}

// The object is named by its path at the time of writing, whatever id the scene file used for it.
Json write_object_ref(const SceneObject* o) {
    return o ? Json("@" + o->path()) : Json();
}

Json write_component_ref(const Component* c) {
    if (!c) return Json();
    return Json("@" + c->object().path() + "/" + c->type_name());
}

// ---- events --------------------------------------------------------------------------------

namespace {

// Checks that the argument suits the method. The value itself is already in call.arg, so only the
// Object kind stores something here, the resolved handle in call.object_arg.
bool read_event_arg(const JsonValue& j, ArgKind kind, EventCall& call, const ReadContext& ctx,
                    const PointerFn& ptr) {
    // The pointer text is built only when the check fails, because `ok ||` stops first.
    const auto expect = [&](bool ok, const char* what) { return ok || expect_kind(ok, what, j, ctx, ptr()); };
    switch (kind) {
        case ArgKind::None:
            // An explicit null is treated like no argument.
            if (!j.is_null()) ctx.error(ptr(), "method \"" + call.method_name + "\" takes no argument");
            return j.is_null();
        case ArgKind::Bool:
            return expect(j.is_boolean(), "a boolean");
        case ArgKind::Int:
            return expect(j.is_number_integer(), "an integer");
        case ArgKind::Float:
            return expect(j.is_number(), "a number");
        case ArgKind::String:
            return expect(j.is_string(), "a string");
        case ArgKind::Object:
            return read_object_ref(j, call.object_arg, ctx, ptr());
    }
    return false;
}

// `ptr` spells the call's pointer; its keys' pointers are made from it only for a message.
bool read_event_call(const JsonValue& j, EventCall& call, const ReadContext& ctx, const PointerFn& ptr) {
    const auto at = [&](std::string_view key) { return pointer_join(ptr(), key); };
    if (!j.is_object()) return expect_kind(false, "a call {\"target\", \"method\", \"arg\"}", j, ctx, ptr());
    // Remembers an unknown key without stopping, so the target, method and argument are still
    // checked and their problems reported in the same run.
    bool ok = true;
    // One pass over the keys: the three it takes (the first of each, as a lookup would find) and
    // a message for any other.
    const JsonValue* target = nullptr;
    const JsonValue* method = nullptr;
    const JsonValue* given_arg = nullptr;
    for (const JsonMember& m : j.members()) {
        const JsonValue** slot = m.key == "target"   ? &target
                                 : m.key == "method" ? &method
                                 : m.key == "arg"    ? &given_arg
                                                     : nullptr;
        if (slot) {
            if (!*slot) *slot = &m.value;
        } else {
            ctx.error(at(m.key), "unknown key \"" + std::string(m.key) + "\" in a call");
            ok = false;
        }
    }
    if (!target || !method) {
        ctx.error(ptr(), "a call needs \"target\" and \"method\"");
        return false;
    }
    if (!method->is_string()) return expect_kind(false, "a method name", *method, ctx, at("method"));
    // Stored before the method is resolved: the messages below use it, write_event writes it back,
    // and invoke recognises set_active by it.
    call.method_name.assign(method->str());
    const JsonValue& arg = given_arg ? *given_arg : j["arg"];
    // The argument as authored; plain values without the general conversion.
    if (arg.is_boolean())
        call.arg = arg.get_bool();
    else
        call.arg = arg.to_value();
    const PointerFn arg_ptr = [&] { return at("arg"); };
    std::string_view id, type;
    if (!split_reference(*target, id, type)) {
        ctx.error(at("target"), "expected \"@id\" or \"@id/Type\", got " + describe(*target));
        return false;
    }
    if (type.empty()) {
        // The object itself: only set_active.
        if (ctx.find_slot) {
            const SlotId slot = ctx.find_slot(id);
            // Generation 0 never names a live slot, so it marks an unknown id. Otherwise the
            // handle is made from the slot alone, without fetching the object.
            if (!slot.generation) {
                ctx.error(at("target"), dangling(*target, id));
                return false;
            }
            call.object = Ref<SceneObject>::from_id(slot);
        } else {
            SceneObject* o = find_reference(ctx, id);
            if (!o) {
                ctx.error(at("target"), dangling(*target, id));
                return false;
            }
            call.object = Ref<SceneObject>(o);
        }
        // call.method stays null for an object target; invoke relies on that, together with this
        // name, to tell such a call from a component call.
        if (call.method_name != "set_active") {
            ctx.error(at("method"),
                      "an object target takes only \"set_active\", got \"" + call.method_name + "\"");
            return false;
        }
        return read_event_arg(arg, ArgKind::Bool, call, ctx, arg_ptr) && ok;
    }
    Component* comp = nullptr;
    // Any component is accepted here because the reference has already named the type; whether the
    // call fits is decided by the method lookup.
    if (!component_reference(
            *target, comp, ctx, [&] { return at("target"); }, [](const Component&) { return true; }))
        return false;
    // The method is looked up on the component's own type, not on the type written in the
    // reference, so a target named by a base type can still reach a method that only the derived
    // type registers.
    const TypeInfo* t = comp->type();
    call.method = t ? t->method(call.method_name) : nullptr;
    if (!call.method) {
        ctx.error(at("method"), "unknown method \"" + call.method_name + "\" of " + std::string(type) +
                                    (t ? did_you_mean(call.method_name, t->method_names()) : std::string()));
        return false;
    }
    call.component = Ref<Component>(comp);
    call.object = Ref<SceneObject>(&comp->object());
    // The argument is read before `ok` is tested, so a bad argument is reported even after an
    // unknown key.
    return read_event_arg(arg, call.method->arg, call, ctx, arg_ptr) && ok;
}

}  // namespace

// All or nothing: the calls are gathered in a separate list and replace the event's calls only
// when each one was read. With one bad call among three, the event keeps its previous calls.
bool read_event(const JsonValue& j, Event& v, const ReadContext& ctx, const std::string& ptr) {
    if (!expect_kind(j.is_array(), "a list of calls", j, ctx, ptr)) return false;
    std::vector<EventCall> calls(j.size());
    bool ok = true;
    // `&& ok` comes last so that the remaining calls are still read and reported after a failure.
    for (std::size_t i = 0; i < j.size(); ++i)
        ok = read_event_call(j[i], calls[i], ctx, [&] { return pointer_join(ptr, i); }) && ok;
    if (ok) v.calls() = std::move(calls);
    return ok;
}

Json write_event(const Event& v) {
    Json out = Json::array();
    for (const EventCall& c : v.calls()) {
        Json call;
        // A component call also carries its object, so the component must be tested first; writing
        // the object instead would lose the type.
        call["target"] =
            c.component ? write_component_ref(c.component.get()) : write_object_ref(c.object.get());
        call["method"] = c.method_name;
        if (!c.arg.is_null()) call["arg"] = c.arg;
        out.push_back(call);
    }
    return out;
}

// Points a copied event's targets and object arguments at the copies. The method pointers stay as
// they are, since they belong to the type and not to an instance.
void remap_event(Event& v, const Remap& m) {
    for (EventCall& c : v.calls()) {
        Codec<Ref<SceneObject>>::remap(c.object, m);
        Codec<Ref<SceneObject>>::remap(c.object_arg, m);
        Codec<Ref<Component>>::remap(c.component, m);
    }
}

void Event::invoke() const {
    // Copies: a call may change this event (a listener added, the owner destroyed).
    const std::vector<EventCall> calls = calls_;
    for (const EventCall& c : calls) {
        if (!c.method) {
            // Calls without a method act on the object itself. Unless the argument is the boolean
            // true, the object is deactivated; a handle that has become empty is skipped silently.
            if (c.method_name != "set_active")
                log_error("event: unknown method \"" + c.method_name + "\"; the call is skipped");
            else if (SceneObject* o = c.object.get())
                o->set_active(c.arg.is_boolean() && c.arg.get<bool>());
            continue;
        }
        // The handle is resolved just before its call, so a component destroyed by an earlier call
        // in the list is skipped.
        Component* comp = c.component.get();
        if (!comp) continue;
        c.method->call(*comp, MethodArg{c.arg, c.object_arg});
    }
    const auto listeners = listeners_;
    for (const auto& l : listeners) l();
}

// ---- records and assets ----------------------------------------------------------------------

bool read_fields(const std::vector<FieldInfo>& fields, const char* type_name, void* owner, const JsonValue& j,
                 const ReadContext& ctx, const std::string& ptr) {
    // The temporary string behind c_str() lives until the end of this full expression, which
    // covers the call.
    if (!expect_kind(j.is_object(), (std::string("a record ") + type_name).c_str(), j, ctx, ptr))
        return false;
    bool ok = true;
    for (const auto& [k, v] : j.members()) {
        const auto& key = k;  // clang 14 cannot capture a structured binding in a lambda
        auto it =
            std::find_if(fields.begin(), fields.end(), [&](const FieldInfo& f) { return f.name == key; });
        if (it == fields.end()) {
            // The list of names serves only the suggestion in the message, so it is built on this
            // path alone.
            std::vector<std::string> names;
            names.reserve(fields.size());
            for (const FieldInfo& f : fields) names.push_back(f.name);
            ctx.error(pointer_join(ptr, k),
                      "unknown field \"" + std::string(k) + "\" of " + type_name + did_you_mean(k, names));
            ok = false;
            continue;
        }
        // The read comes before `&& ok`, so later fields are still read after one has failed.
        ok = it->read(owner, v, ctx, pointer_join(ptr, k)) && ok;
    }
    return ok;
}

Json write_fields(const std::vector<FieldInfo>& fields, const void* owner) {
    // Starting from an explicit object makes a record without fields come out as an empty object.
    Json out = Json::object();
    for (const FieldInfo& f : fields) out[f.name] = f.write(owner);
    return out;
}

// Unlike references, an asset name may not be null. A null result means that the problem has
// already been reported, so the caller need not add a message of its own.
std::shared_ptr<Asset> read_asset(const JsonValue& j, const ReadContext& ctx, const std::string& ptr,
                                  const char* type_name, const std::function<bool(const Asset&)>& accept) {
    if (!j.is_string()) {
        ctx.error(ptr, std::string("expected the name of a ") + type_name + " asset, got " + describe(j));
        return nullptr;
    }
    // With no asset table in the context, every name is reported as unknown.
    auto a = ctx.assets ? ctx.assets->find(j.str()) : nullptr;
    if (!a) {
        ctx.error(ptr, "unknown asset " + describe(j));
        return nullptr;
    }
    // The table is searched by name alone, so an asset of another kind can turn up; `accept` turns
    // it away before the caller treats it as a `type_name`.
    if (!accept(*a)) {
        ctx.error(ptr, "asset " + describe(j) + " is not a " + type_name);
        return nullptr;
    }
    return a;
}

}  // namespace engine
