/*
 * Builds, edits, compares and prints a tree of JSON-like values that owns its contents. The kind
 * tag tells which storage counts: the union for booleans and numbers, s_ for text, items_ for
 * arrays, members_ for objects. Lookups by key are binary searches, so whatever adds members must
 * keep them sorted. Failed reads give a shared null or empty string, while printing and number
 * comparison go through a temporary nlohmann::json tree.
 */
#include "platform/engine/Value.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/engine/JsonDocument.h"

namespace engine {

namespace {

// Handed out by reference when a lookup misses, so chained reads such as v["a"]["b"] end in null
// even if "a" does not exist.
const Value kNull{};
const std::string kEmpty;

// Copies the whole tree recursively. Signed, unsigned and float each take their own branch, so a
// large unsigned number is not forced through a signed or floating type.
nlohmann::json to_json(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Null:
            return nullptr;
        case Value::Kind::Boolean:
            return v.get_bool();
        case Value::Kind::Integer:
            return v.get<std::int64_t>();
        case Value::Kind::Unsigned:
            return v.get<std::uint64_t>();
        case Value::Kind::Float:
            return v.get<double>();
        case Value::Kind::String:
            return v.str();
        case Value::Kind::Array: {
            nlohmann::json out = nlohmann::json::array();
            for (const Value& e : v.elements()) out.push_back(to_json(e));
            return out;
        }
        case Value::Kind::Object: {
            nlohmann::json out = nlohmann::json::object();
            for (const ValueMember& m : v.members()) out[m.key] = to_json(m.value);
            return out;
        }
    }
    return nullptr;
}

}  // namespace

Value::Value() = default;
Value::~Value() = default;
Value::Value(const Value&) = default;
Value::Value(Value&&) noexcept = default;
Value& Value::operator=(const Value&) = default;
Value& Value::operator=(Value&&) noexcept = default;

Value::Value(std::nullptr_t) {}

Value::Value(bool v) : kind_(Kind::Boolean), b_(v) {}

// The integer template passes every width through 64 bits: -5 arrives as 2^64 - 5 and the cast
// back to signed restores -5.
Value::Value(Kind kind, std::uint64_t bits) : kind_(kind) {
    if (kind == Kind::Integer)
        i_ = static_cast<std::int64_t>(bits);
    else
        u_ = bits;
}

Value::Value(double v) : kind_(Kind::Float), d_(v) {}

Value::Value(std::string v) : kind_(Kind::String), s_(std::move(v)) {}

Value Value::array(std::initializer_list<Value> items) {
    Value v;
    // Set even without items, so an empty array prints as [] and not as null.
    v.kind_ = Kind::Array;
    v.items_.assign(items.begin(), items.end());
    return v;
}

Value Value::object() {
    Value v;
    v.kind_ = Kind::Object;
    return v;
}

// The scalar cases return through the implicit constructors, so the C++ type each getter returns
// decides the resulting kind.
Value Value::from(const JsonValue& j) {
    switch (j.kind()) {
        case JsonValue::Kind::Null:
            return {};
        case JsonValue::Kind::Boolean:
            return j.get_bool();
        case JsonValue::Kind::Integer:
            return j.get_int64();
        case JsonValue::Kind::Unsigned:
            return j.get_uint64();
        case JsonValue::Kind::Float:
            return j.get_double();
        case JsonValue::Kind::String:
            return j.str();
        case JsonValue::Kind::Array: {
            Value out = array();
            out.items_.reserve(j.size());
            for (const JsonValue& e : j.elements()) out.items_.push_back(from(e));
            return out;
        }
        case JsonValue::Kind::Object: {
            // Already sorted, one member per key.
            Value out = object();
            // Members are appended in the source's order without a search for each key; find
            // relies on that order.
            out.members_.reserve(j.size());
            for (const JsonMember& m : j.members())
                out.members_.push_back({std::string(m.key), from(m.value)});
            return out;
        }
    }
    return {};
}

std::size_t Value::size() const {
    switch (kind_) {
        case Kind::Null:
            return 0;
        case Kind::Array:
            return items_.size();
        case Kind::Object:
            return members_.size();
        default:
            // Strings count as one value whatever their length, so empty() is false even for "".
            return 1;
    }
}

// On a value that is neither null nor an array, the call changes nothing and the argument is
// dropped.
void Value::push_back(Value v) {
    if (kind_ == Kind::Null) kind_ = Kind::Array;
    if (kind_ == Kind::Array) items_.push_back(std::move(v));
}

const Value& Value::operator[](std::size_t i) const {
    return kind_ == Kind::Array && i < items_.size() ? items_[i] : kNull;
}

Value& Value::operator[](std::string_view key) {
    if (kind_ == Kind::Null) kind_ = Kind::Object;
    auto it = std::lower_bound(members_.begin(), members_.end(), key,
                               [](const ValueMember& m, std::string_view k) { return m.key < k; });
    // lower_bound gives the match or the place to insert: with keys "a" and "c", "b" lands before
    // "c" and the order holds. The returned reference lasts until the next insertion, which may
    // move the members.
    if (it == members_.end() || it->key != key)
        it = members_.insert(it, ValueMember{std::string(key), Value()});
    return it->value;
}

const Value& Value::operator[](std::string_view key) const {
    const Value* v = find(key);
    return v ? *v : kNull;
}

// A member whose value is null still gives a pointer, so contains can tell it from a missing key,
// which the const operator[] cannot.
const Value* Value::find(std::string_view key) const {
    if (kind_ != Kind::Object) return nullptr;
    auto it = std::lower_bound(members_.begin(), members_.end(), key,
                               [](const ValueMember& m, std::string_view k) { return m.key < k; });
    return it != members_.end() && it->key == key ? &it->value : nullptr;
}

std::span<const ValueMember> Value::members() const {
    return members_;
}

const std::string& Value::str() const {
    return kind_ == Kind::String ? s_ : kEmpty;
}

// nlohmann's dump throws when a string is not valid UTF-8.
std::string Value::dump() const {
    return to_json(*this).dump();
}

bool Value::operator==(const Value& other) const {
    // Comes before the kind check so that numbers compare by value: signed 1, unsigned 1 and 1.0
    // are all equal.
    if (is_number() && other.is_number()) return to_json(*this) == to_json(other);
    if (kind_ != other.kind_) return false;
    switch (kind_) {
        case Kind::Null:
            return true;
        case Kind::Boolean:
            return b_ == other.b_;
        case Kind::String:
            return s_ == other.s_;
        case Kind::Array:
            return items_ == other.items_;
        case Kind::Object:
            // Comparing in step is enough because both sides are sorted, so the order in which
            // keys were added does not matter. Differing lengths compare unequal.
            return std::equal(members_.begin(), members_.end(), other.members_.begin(), other.members_.end(),
                              [](const ValueMember& a, const ValueMember& b) {
                                  return a.key == b.key && a.value == b.value;
                              });
        default:
            return false;
    }
}

}  // namespace engine
