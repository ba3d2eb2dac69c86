/*
 * Converts between JSON and the C++ values that components, records and globals hold, and fills
 * the registry entries that do this by name. A codec's read checks the JSON, reports problems to
 * the context under the given pointer and returns false on failure; write gives the JSON form;
 * remap redirects references to the counterparts listed in a Remap. The builders wrap member
 * pointers, accessors and methods in functions over untyped owners, so callers can work through a
 * type's field list without knowing the type. Enum and record codecs find their descriptions
 * through static tables that registration fills, so registration has to come before reading.
 */
#pragma once
// Codec specialisations for the value kinds scene files hold, and the registry's templates.
// Included by Registry.h; not meant to be included on its own.

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "platform/engine/Assets.h"
#include "platform/engine/Event.h"

namespace engine {

template <class T>
struct is_ref : std::false_type {};
template <class T>
struct is_ref<Ref<T>> : std::true_type {};
template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};
template <class T>
struct is_asset_ptr : std::false_type {};
// Takes its answer from is_base_of, so a shared_ptr to something that is not an Asset still counts
// as false.
template <class T>
struct is_asset_ptr<std::shared_ptr<T>> : std::is_base_of<Asset, T> {};

bool read_object_ref(const JsonValue& j, Ref<SceneObject>& v, const ReadContext& ctx, const std::string& ptr);
// Reads "@id/Type" (or "@id": the first component that passes `accept`).
bool read_component_ref(const JsonValue& j, Component*& out, const ReadContext& ctx, const std::string& ptr,
                        const std::function<bool(const Component&)>& accept);
Json write_object_ref(const SceneObject* o);
Json write_component_ref(const Component* c);
bool read_event(const JsonValue& j, Event& v, const ReadContext& ctx, const std::string& ptr);
Json write_event(const Event& v);
void remap_event(Event& v, const Remap& m);
std::shared_ptr<Asset> read_asset(const JsonValue& j, const ReadContext& ctx, const std::string& ptr,
                                  const char* type_name, const std::function<bool(const Asset&)>& accept);
bool read_fields(const std::vector<FieldInfo>& fields, const char* type_name, void* owner, const JsonValue& j,
                 const ReadContext& ctx, const std::string& ptr);
Json write_fields(const std::vector<FieldInfo>& fields, const void* owner);
bool expect_kind(bool ok, const char* what, const JsonValue& j, const ReadContext& ctx,
                 const std::string& ptr);

// True when the JSON number `j` converts to T without overflow.
template <class T>
bool number_fits(const JsonValue& j) {
    if constexpr (std::is_floating_point_v<T>) {
        // An integer needs no check: the largest 64-bit one, about 1.8e19, is far below the float
        // maximum of about 3.4e38. A value such as 1e39 is refused for float but fits a double.
        if (!j.is_number_float()) return true;
        const double d = j.get<double>();
        return !(d > static_cast<double>(std::numeric_limits<T>::max()) ||
                 d < -static_cast<double>(std::numeric_limits<T>::max()));
    } else {
        // Tested before the signed case, because a value above the int64 maximum would not survive
        // being read as int64 below. For an 8-bit unsigned T, 300 fails here against 255.
        if (j.is_number_unsigned())
            return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
        if (!j.is_number_integer()) return false;
        // For an unsigned T the sign is tested before the cast; otherwise -1 would turn into the
        // largest 64-bit value and pass for a 64-bit T.
        const std::int64_t v = j.get<std::int64_t>();
        if constexpr (std::is_signed_v<T>)
            return v >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
                   v <= static_cast<std::int64_t>(std::numeric_limits<T>::max());
        else
            return v >= 0 && static_cast<std::uint64_t>(v) <= std::numeric_limits<T>::max();
    }
}

template <>
struct Codec<bool> {
    static bool read(const JsonValue& j, bool& v, const ReadContext& c, const std::string& p) {
        if (!expect_kind(j.is_boolean(), "a boolean", j, c, p)) return false;
        v = j.get<bool>();
        return true;
    }
    static Json write(const bool& v) { return v; }
    // A plain value refers to no scene object, so there is nothing to redirect; the other empty
    // remaps below follow the same rule.
    static void remap(bool&, const Remap&) {}
};

// bool is an integral type too, but is left out here because its own codec above takes JSON
// booleans.
template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool read(const JsonValue& j, T& v, const ReadContext& c, const std::string& p) {
        if (!expect_kind(j.is_number_integer(), "an integer", j, c, p)) return false;
        // Checked before the conversion, so a number too large for T is reported instead of being
        // cut down to fit, and v keeps its old value.
        if (!number_fits<T>(j)) {
            c.error(p, "number out of range: " + describe(j));
            return false;
        }
        v = j.get<T>();
        return true;
    }
    static Json write(const T& v) { return v; }
    static void remap(T&, const Remap&) {}
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool read(const JsonValue& j, T& v, const ReadContext& c, const std::string& p) {
        if (!expect_kind(j.is_number(), "a number", j, c, p)) return false;
        if (!number_fits<T>(j)) {
            c.error(p, "number out of range: " + describe(j));
            return false;
        }
        v = j.get<T>();
        return true;
    }
    static Json write(const T& v) { return v; }
    static void remap(T&, const Remap&) {}
};

template <>
struct Codec<std::string> {
    static bool read(const JsonValue& j, std::string& v, const ReadContext& c, const std::string& p) {
        if (!expect_kind(j.is_string(), "a string", j, c, p)) return false;
        v.assign(j.str());
        return true;
    }
    static Json write(const std::string& v) { return v; }
    static void remap(std::string&, const Remap&) {}
};

// Accepts between min_n and max_n numbers. Callers pass a local array and copy it to the value
// after success, so a failed read leaves the value as it was.
bool read_floats(const JsonValue& j, float* out, std::size_t min_n, std::size_t max_n, const char* what,
                 const ReadContext& c, const std::string& p);

template <>
struct Codec<Vec3> {
    static bool read(const JsonValue& j, Vec3& v, const ReadContext& c, const std::string& p) {
        float f[3]{};
        if (!read_floats(j, f, 3, 3, "a vector [x, y, z]", c, p)) return false;
        v = {f[0], f[1], f[2]};
        return true;
    }
    static Json write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
    static void remap(Vec3&, const Remap&) {}
};

template <>
struct Codec<Vec2> {
    static bool read(const JsonValue& j, Vec2& v, const ReadContext& c, const std::string& p) {
        float f[2]{};
        if (!read_floats(j, f, 2, 2, "a vector [x, y]", c, p)) return false;
        v = {f[0], f[1]};
        return true;
    }
    static Json write(const Vec2& v) { return Json::array({v.x, v.y}); }
    static void remap(Vec2&, const Remap&) {}
};

// Files hold Euler angles while memory holds a quaternion. Several angle triples describe the same
// rotation, so the triple written back need not be the one that was read.
template <>
struct Codec<Quat> {
    static bool read(const JsonValue& j, Quat& v, const ReadContext& c, const std::string& p) {
        float f[3]{};
        if (!read_floats(j, f, 3, 3, "Euler angles [x, y, z]", c, p)) return false;
        v = Quat::from_euler({f[0], f[1], f[2]});
        return true;
    }
    static Json write(const Quat& v) {
        const Vec3 e = v.to_euler();
        return Json::array({e.x, e.y, e.z});
    }
    static void remap(Quat&, const Remap&) {}
};

template <>
struct Codec<Color> {
    static bool read(const JsonValue& j, Color& v, const ReadContext& c, const std::string& p) {
        // Alpha is optional, so the array starts at 1: [1, 0, 0] is read as opaque red.
        float f[4]{1, 1, 1, 1};
        if (!read_floats(j, f, 3, 4, "a colour [r, g, b, a]", c, p)) return false;
        v = {f[0], f[1], f[2], f[3]};
        return true;
    }
    static Json write(const Color& v) { return Json::array({v.r, v.g, v.b, v.a}); }
    static void remap(Color&, const Remap&) {}
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool read(const JsonValue& j, E& v, const ReadContext& c, const std::string& p) {
        // Null until Registry::enumeration<E> has run; that is reported as an error against the
        // field instead of being followed.
        const EnumInfo* info = EnumTable<E>::info;
        if (!info) {
            c.error(p, "enumeration is not registered");
            return false;
        }
        if (!j.is_string()) {
            c.error(p, "expected a member of " + info->name + ", got " + describe(j));
            return false;
        }
        const int* value = info->value_of(j.str());
        if (!value) {
            c.error(p, "unknown member " + describe(j) + " of " + info->name);
            return false;
        }
        v = static_cast<E>(*value);
        return true;
    }
    static Json write(const E& v) {
        const EnumInfo* info = EnumTable<E>::info;
        // A value without a registered name, or of an unregistered enum, is written as its number.
        const std::string* n = info ? info->name_of(static_cast<int>(v)) : nullptr;
        return n ? Json(*n) : Json(static_cast<int>(v));
    }
    static void remap(E&, const Remap&) {}
};

template <>
struct Codec<Ref<SceneObject>> {
    static bool read(const JsonValue& j, Ref<SceneObject>& v, const ReadContext& c, const std::string& p) {
        return read_object_ref(j, v, c, p);
    }
    static Json write(const Ref<SceneObject>& v) { return write_object_ref(v.get()); }
    static void remap(Ref<SceneObject>& v, const Remap& m) {
        // A target that is not in the map is left alone, so references to objects outside the
        // mapped set keep pointing where they did.
        if (auto it = m.objects.find(v.get()); it != m.objects.end()) v = Ref<SceneObject>(it->second);
    }
};

template <class T>
struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static bool read(const JsonValue& j, Ref<T>& v, const ReadContext& c, const std::string& p) {
        Component* out = nullptr;
        // The test uses dynamic_cast, so a component of a class derived from T is accepted as
        // well.
        if (!read_component_ref(
                j, out, c, p, [](const Component& comp) { return dynamic_cast<const T*>(&comp) != nullptr; }))
            return false;
        // A successful read can leave `out` null; the reference is then cleared.
        v = Ref<T>(out ? dynamic_cast<T*>(out) : nullptr);
        return true;
    }
    static Json write(const Ref<T>& v) { return write_component_ref(v.get()); }
    static void remap(Ref<T>& v, const Remap& m) {
        // If the mapped component is not a T, the cast gives null and the reference becomes empty.
        if (auto it = m.components.find(v.get()); it != m.components.end())
            v = Ref<T>(dynamic_cast<T*>(it->second));
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static bool read(const JsonValue& j, std::vector<T>& v, const ReadContext& c, const std::string& p) {
        if (!expect_kind(j.is_array(), "a list", j, c, p)) return false;
        // Elements go into a separate list that replaces v after all of them were read, so one bad
        // element leaves the old list whole.
        std::vector<T> out(j.size());
        bool ok = true;
        // pointer_join(p, i) for each element, in one string (a mesh has thousands of them).
        std::string at = p + "/";
        const std::size_t base = at.size();
        char digits[24];
        for (std::size_t i = 0; i < j.size(); ++i) {
            // For p "/keys" and i 12 this makes "/keys/12": the resize cuts off the previous index
            // and keeps the slash. to_chars writes no terminating zero, hence the append by range.
            // 24 characters are enough for a 64-bit index, which has at most 20 digits.
            const auto end = std::to_chars(digits, digits + sizeof digits, i).ptr;
            at.resize(base);
            at.append(digits, end);
            // The read stands before `ok`, so later elements are still read after a failure and
            // one pass reports the problems of the whole list.
            ok = Codec<T>::read(j[i], out[i], c, at) && ok;
        }
        if (ok) v = std::move(out);
        return ok;
    }
    static Json write(const std::vector<T>& v) {
        Json out = Json::array();
        for (const T& e : v) out.push_back(Codec<T>::write(e));
        return out;
    }
    static void remap(std::vector<T>& v, const Remap& m) {
        for (T& e : v) Codec<T>::remap(e, m);
    }
};

// Unlike the vector codec this reads into v directly, so after a failure some elements may already
// hold new values. A list of any length other than N is refused before v is touched.
template <class T, std::size_t N>
struct Codec<std::array<T, N>> {
    static bool read(const JsonValue& j, std::array<T, N>& v, const ReadContext& c, const std::string& p) {
        // The temporary string lives until the end of the full expression, so its c_str() stays
        // valid during the call.
        if (!expect_kind(j.is_array() && j.size() == N, ("a list of " + std::to_string(N)).c_str(), j, c, p))
            return false;
        bool ok = true;
        for (std::size_t i = 0; i < N; ++i) ok = Codec<T>::read(j[i], v[i], c, pointer_join(p, i)) && ok;
        return ok;
    }
    static Json write(const std::array<T, N>& v) {
        Json out = Json::array();
        for (const T& e : v) out.push_back(Codec<T>::write(e));
        return out;
    }
    static void remap(std::array<T, N>& v, const Remap& m) {
        for (T& e : v) Codec<T>::remap(e, m);
    }
};

template <>
struct Codec<Event> {
    static bool read(const JsonValue& j, Event& v, const ReadContext& c, const std::string& p) {
        return read_event(j, v, c, p);
    }
    static Json write(const Event& v) { return write_event(v); }
    static void remap(Event& v, const Remap& m) { remap_event(v, m); }
};

template <class T>
struct Codec<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    static bool read(const JsonValue& j, std::shared_ptr<T>& v, const ReadContext& c, const std::string& p) {
        // Null is a valid value meaning no asset; it clears the pointer and counts as success.
        if (j.is_null()) {
            v.reset();
            return true;
        }
        auto a = read_asset(j, c, p, asset_type_name<T>(),
                            [](const Asset& a) { return dynamic_cast<const T*>(&a) != nullptr; });
        if (!a) return false;
        // The static cast relies on read_asset returning only assets that passed the type test
        // above.
        v = std::static_pointer_cast<T>(a);
        return true;
    }
    // Only the name is written, not the asset's contents; reading looks the asset up again.
    static Json write(const std::shared_ptr<T>& v) { return v ? Json(v->name) : Json(); }
    // Copies go on sharing the same asset.
    static void remap(std::shared_ptr<T>&, const Remap&) {}
};

// Records: registered with Registry::record<T>().
template <class T, class Enable>
bool Codec<T, Enable>::read(const JsonValue& j, T& v, const ReadContext& c, const std::string& p) {
    // This is the general template, used for types that match no specialisation above. An
    // unregistered type therefore compiles and fails here with a message, while write gives an
    // empty Json and remap does nothing.
    const RecordInfo* info = RecordTable<T>::info;
    if (!info) {
        c.error(p, "record type is not registered");
        return false;
    }
    // The fields get &v as a void pointer and cast it straight back to T, which is why record
    // fields are built with IsComponent false.
    return read_fields(info->fields, info->name.c_str(), &v, j, c, p);
}
template <class T, class Enable>
Json Codec<T, Enable>::write(const T& v) {
    const RecordInfo* info = RecordTable<T>::info;
    return info ? write_fields(info->fields, &v) : Json();
}
template <class T, class Enable>
void Codec<T, Enable>::remap(T& v, const Remap& m) {
    if (const RecordInfo* info = RecordTable<T>::info)
        for (const FieldInfo& f : info->fields) f.remap(&v, m);
}

namespace detail {

// Builds the field's functions around a member pointer. They capture by value, so they stay usable
// after the builder is gone.
template <class Owner, class F, bool IsComponent>
FieldInfo member_field(std::string name, F Owner::*member) {
    // A component has to arrive as a Component pointer turned into void; casting back to that same
    // type first lets dynamic_cast find Owner wherever it lies in the object, and gives null for a
    // component of another class. A record pointer is cast without a check, so it must really
    // point to an Owner.
    auto owner_of = [](void* p) -> Owner* {
        if constexpr (IsComponent)
            return dynamic_cast<Owner*>(static_cast<Component*>(p));
        else
            return static_cast<Owner*>(p);
    };
    FieldInfo f;
    f.name = std::move(name);
    f.read = [=](void* p, const JsonValue& j, const ReadContext& c, const std::string& ptr) {
        Owner* o = owner_of(p);
        return o && Codec<F>::read(j, o->*member, c, ptr);
    };
    f.write = [=](const void* p) {
        // The const_cast is there because owner_of takes a plain pointer; the member is only read.
        const Owner* o = owner_of(const_cast<void*>(p));
        return o ? Codec<F>::write(o->*member) : Json();
    };
    f.remap = [=](void* p, const Remap& m) {
        if (Owner* o = owner_of(p)) Codec<F>::remap(o->*member, m);
    };
    // Gives the member's own address without its type, so a caller has to know the type before
    // using it.
    f.address = [=](const void* p) -> const void* {
        const Owner* o = owner_of(const_cast<void*>(p));
        return o ? &(o->*member) : nullptr;
    };
    return f;
}

template <class A>
ArgKind arg_kind() {
    using D = std::decay_t<A>;
    // bool comes first because it also counts as integral. Types that match nothing fall to
    // Object, and arg_value stops the build for those that are not an object pointer or reference.
    if constexpr (std::is_same_v<D, bool>)
        return ArgKind::Bool;
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>)
        return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<D>)
        return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>)
        return ArgKind::String;
    else
        return ArgKind::Object;
}

// Converts a stored argument to the method's parameter type. A value of the wrong kind gives a
// default instead of an error: a number passed for a bool is false, and text passed for an int is
// 0. A string_view parameter does not own its text, so a method that keeps it has to copy it.
template <class A>
std::decay_t<A> arg_value(const MethodArg& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>)
        return a.value.is_boolean() && a.value.get<bool>();
    else if constexpr (std::is_integral_v<D>)
        return a.value.is_number() ? a.value.get<D>() : D{};
    else if constexpr (std::is_enum_v<D>)
        return static_cast<D>(a.value.is_number() ? a.value.get<int>() : 0);
    else if constexpr (std::is_floating_point_v<D>)
        return a.value.is_number() ? a.value.get<D>() : D{};
    else if constexpr (std::is_same_v<D, std::string>)
        return a.value.is_string() ? a.value.get<std::string>() : std::string();
    else if constexpr (std::is_same_v<D, std::string_view>)
        return a.value.is_string() ? std::string_view(a.value.str()) : std::string_view();
    else if constexpr (std::is_same_v<D, SceneObject*>)
        return a.object.get();
    else if constexpr (std::is_same_v<D, Ref<SceneObject>>)
        return a.object;
    else
        static_assert(sizeof(D) == 0, "method arguments are bool, int, float, string or an object");
}

}  // namespace detail

template <class T>
template <class B>
ComponentBuilder<T>& ComponentBuilder<T>::base() {
    static_assert(std::is_base_of_v<B, T>);
    info_.base = Registry::instance().type_of_static<B>();
    return *this;
}

// Owner is deduced apart from T because a pointer to an inherited member has the base class in its
// type; this lets T register fields its base declares.
template <class T>
template <class F, class Owner>
ComponentBuilder<T>& ComponentBuilder<T>::field(std::string name, F Owner::*member) {
    info_.fields.push_back(detail::member_field<Owner, F, true>(std::move(name), member));
    return *this;
}

template <class T>
template <class Owner>
ComponentBuilder<T>& ComponentBuilder<T>::scene_field(std::string name, std::string Owner::*member) {
    FieldInfo f = detail::member_field<Owner, std::string, true>(std::move(name), member);
    f.kind = FieldKind::SceneName;
    // Only reading differs from a plain string field: read_scene_name takes the place of the
    // string codec, while write, remap and address stay as member_field made them.
    f.read = [member](void* p, const JsonValue& j, const ReadContext& c, const std::string& ptr) {
        auto* o = dynamic_cast<Owner*>(static_cast<Component*>(p));
        return o && read_scene_name(j, o->*member, c, ptr);
    };
    info_.fields.push_back(std::move(f));
    return *this;
}

template <class T>
template <class F, class Owner>
ComponentBuilder<T>& ComponentBuilder<T>::property(std::string name, F (Owner::*getter)() const,
                                                   void (Owner::*setter)(F)) {
    FieldInfo f;
    f.name = std::move(name);
    f.read = [=](void* p, const JsonValue& j, const ReadContext& c, const std::string& ptr) {
        auto* o = dynamic_cast<Owner*>(static_cast<Component*>(p));
        // F may be a const reference, so the value is read into a decayed local. The setter runs
        // once, with a complete value, and not at all when reading fails.
        std::decay_t<F> v{};
        if (!o || !Codec<std::decay_t<F>>::read(j, v, c, ptr)) return false;
        (o->*setter)(v);
        return true;
    };
    f.write = [=](const void* p) {
        auto* o = dynamic_cast<const Owner*>(static_cast<const Component*>(p));
        return o ? Codec<std::decay_t<F>>::write((o->*getter)()) : Json();
    };
    // With no member to reach, remap does nothing and address is left unset.
    f.remap = [](void*, const Remap&) {};
    info_.fields.push_back(std::move(f));
    return *this;
}

template <class T>
template <class R, class Owner, class... A>
ComponentBuilder<T>& ComponentBuilder<T>::method(std::string name, R (Owner::*fn)(A...)) {
    static_assert(sizeof...(A) <= 1, "registered methods take no argument or one");
    MethodInfo m;
    m.name = std::move(name);
    if constexpr (sizeof...(A) == 0) {
        m.arg = ArgKind::None;
        m.call = [fn](Component& c, const MethodArg&) {
            // A component that is not an Owner is skipped silently, and whatever the method
            // returns is dropped.
            if (auto* o = dynamic_cast<Owner*>(&c)) (o->*fn)();
        };
        // Casts without a check, so the caller must pass a component already known to be an Owner.
        // It is set just for methods without an argument.
        m.call_own = [fn](Component& c) { (static_cast<Owner&>(c).*fn)(); };
    } else {
        using A0 = std::tuple_element_t<0, std::tuple<A...>>;
        // The kind recorded here and the conversion in the call come from the same parameter type,
        // so they agree: for a method taking an int, the kind is Int and an argument of 2 arrives
        // as 2.
        m.arg = detail::arg_kind<A0>();
        m.call = [fn](Component& c, const MethodArg& a) {
            if (auto* o = dynamic_cast<Owner*>(&c)) (o->*fn)(detail::arg_value<A0>(a));
        };
    }
    info_.methods.push_back(std::move(m));
    return *this;
}

template <class T>
template <class F>
RecordBuilder<T>& RecordBuilder<T>::field(std::string name, F T::*member) {
    info_.fields.push_back(detail::member_field<T, F, false>(std::move(name), member));
    return *this;
}

template <class T>
ComponentBuilder<T> Registry::component(std::string name) {
    TypeInfo& info = add_type(std::move(name), typeid(T));
    // An abstract class, or one without a default constructor, can still be registered, for
    // example as a base; it just gets no create function.
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        // Captures the entry by reference, so the entry must keep its address as long as create
        // can be called. created_type is read at each call, not fixed at registration.
        info.create = [&info] {
            std::unique_ptr<Component> c(new T());
            c->moments_ = detail::moments_of<T>();
            c->type_ = info.created_type;
            return c;
        };
    }
    if constexpr (!std::is_abstract_v<T> && std::is_copy_constructible_v<T>) {
        info.clone = [](const Component& c) {
            // Copies through T's copy constructor. The cast throws for a component that is not a
            // T, and a class derived from T would be cut down to its T part, so the clone function
            // has to belong to the object's actual type.
            return std::unique_ptr<Component>(new T(dynamic_cast<const T&>(c)));
        };
    }
    info.is_instance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    return ComponentBuilder<T>(info);
}

template <class T>
RecordBuilder<T> Registry::record(std::string name) {
    // Registering a type again reuses its RecordInfo, so pointers to it stay valid, and clearing
    // the fields makes the new list replace the old one instead of adding duplicates. The info is
    // allocated on its own, so it does not move when records_ grows.
    if (!RecordTable<T>::info) {
        records_.push_back(std::make_unique<RecordInfo>());
        RecordTable<T>::info = records_.back().get();
    }
    RecordTable<T>::info->name = std::move(name);
    RecordTable<T>::info->fields.clear();
    return RecordBuilder<T>(*RecordTable<T>::info);
}

template <class E>
void Registry::enumeration(std::string name, std::vector<std::pair<std::string, int>> members) {
    // As with records, a repeated registration keeps the same EnumInfo and replaces its name and
    // members.
    if (!EnumTable<E>::info) {
        enums_.push_back(std::make_unique<EnumInfo>());
        EnumTable<E>::info = enums_.back().get();
    }
    EnumTable<E>::info->name = std::move(name);
    EnumTable<E>::info->members = std::move(members);
}

template <class T>
void Registry::global(std::string name, T* variable) {
    // Both functions keep the raw pointer, so the variable must outlive its registration. The
    // empty string returned by the setter means success.
    global_value<T>(
        name, [variable] { return *variable; },
        [variable](const T& v) {
            *variable = v;
            return std::string();
        });
}

template <class T>
void Registry::read_only_global(std::string name, std::function<T()> get) {
    // Writing is refused by returning a message, the same way a failed set reports its error.
    global(
        name, [get = std::move(get)] { return Codec<T>::write(get()); },
        [name](const Json&) { return name + " is read only"; });
}

template <class T>
void Registry::global_value(std::string name, std::function<T()> get,
                            std::function<std::string(const T&)> set) {
    global(
        name, [get = std::move(get)] { return Codec<T>::write(get()); },
        [set = std::move(set), name](const Json& j) {
            // Errors go to a local list with the global's name in place of a file, and the first
            // one becomes the result. The setter sees the value only after it was read in full.
            std::vector<std::string> errors;
            ReadContext ctx;
            ctx.file = name;
            ctx.errors = &errors;
            T v{};
            // The temporary document lives until the whole condition has been evaluated, which
            // covers the read.
            if (!Codec<T>::read(JsonDocument::from_value(j).root(), v, ctx, ""))
                return errors.empty() ? std::string("bad value") : errors.front();
            return set(v);
        });
}

}  // namespace engine
