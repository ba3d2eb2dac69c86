#pragma once
// The engine's own JSON-shaped value that owns what it holds: what a field writes back, a global
// reads and sets, a method's or an event's argument. Objects keep their members sorted by key,
// one per key; numbers keep their kind (signed, unsigned, float).
//
//   Value v = Value::array({1, 2.5, "three"});
//   Value o = Value::object();
//   o["name"] = "Canvas";
//   std::string text = o.dump();  // {"name":"Canvas"}

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class JsonValue;
struct ValueMember;

class Value {
public:
    enum class Kind : std::uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

    // Out of line: a value's members are of a type completed only after the class.
    Value();
    ~Value();
    Value(const Value&);
    Value(Value&&) noexcept;
    Value& operator=(const Value&);
    Value& operator=(Value&&) noexcept;

    Value(std::nullptr_t);
    Value(bool v);
    // Signed C++ integers are signed values, unsigned ones unsigned (a file's integers from 0 up
    // read as unsigned).
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
    Value(T v) : Value(std::is_signed_v<T> ? Kind::Integer : Kind::Unsigned, static_cast<std::uint64_t>(v)) {}
    Value(double v);
    Value(float v) : Value(static_cast<double>(v)) {}
    Value(std::string v);
    Value(std::string_view v) : Value(std::string(v)) {}
    Value(const char* v) : Value(std::string(v)) {}

    static Value array(std::initializer_list<Value> items = {});
    static Value object();
    // A deep copy of a value read from a file.
    static Value from(const JsonValue& j);

    Kind kind() const { return kind_; }
    bool is_null() const { return kind_ == Kind::Null; }
    bool is_boolean() const { return kind_ == Kind::Boolean; }
    bool is_number() const {
        return kind_ == Kind::Integer || kind_ == Kind::Unsigned || kind_ == Kind::Float;
    }
    bool is_number_integer() const { return kind_ == Kind::Integer || kind_ == Kind::Unsigned; }
    bool is_number_unsigned() const { return kind_ == Kind::Unsigned; }
    bool is_number_float() const { return kind_ == Kind::Float; }
    bool is_string() const { return kind_ == Kind::String; }
    bool is_array() const { return kind_ == Kind::Array; }
    bool is_object() const { return kind_ == Kind::Object; }
    bool is_structured() const { return is_array() || is_object(); }

    // Elements or members; 0 for null, 1 for any other value.
    std::size_t size() const;
    bool empty() const { return size() == 0; }

    // Arrays: a null value becomes an empty array first.
    void push_back(Value v);
    std::span<const Value> elements() const { return items_; }
    // Element `i`; a null value when there is none.
    const Value& operator[](std::size_t i) const;

    // Objects, members sorted by key. The mutable form adds a null member (a null value becomes
    // an empty object first).
    Value& operator[](std::string_view key);
    const Value& operator[](std::string_view key) const;
    const Value& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    Value& operator[](const char* key) { return (*this)[std::string_view(key)]; }
    const Value* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    std::span<const ValueMember> members() const;

    bool get_bool() const { return kind_ == Kind::Boolean && b_; }
    // The text of a string; empty for anything else.
    const std::string& str() const;
    // Numbers convert as a C++ cast does (booleans as 0 or 1, anything else as 0); strings copy.
    template <class T>
    T get() const;

    // Compact JSON text, numbers written so that they read back the same.
    std::string dump() const;

    bool operator==(const Value& other) const;

private:
    // An integer of `kind` (Integer or Unsigned) from its 64 bits.
    Value(Kind kind, std::uint64_t bits);

    Kind kind_ = Kind::Null;
    union {
        bool b_;
        std::int64_t i_;
        std::uint64_t u_;
        double d_ = 0;
    };
    std::string s_;
    std::vector<Value> items_;
    std::vector<ValueMember> members_;
};

struct ValueMember {
    std::string key;
    Value value;
};

template <class T>
T Value::get() const {
    if constexpr (std::is_same_v<T, bool>)
        return get_bool();
    else if constexpr (std::is_same_v<T, std::string>)
        return str();
    else if constexpr (std::is_arithmetic_v<T>) {
        switch (kind_) {
            case Kind::Integer:
                return static_cast<T>(i_);
            case Kind::Unsigned:
                return static_cast<T>(u_);
            case Kind::Float:
                return static_cast<T>(d_);
            case Kind::Boolean:
                return static_cast<T>(b_);
            default:
                return T{};
        }
    } else {
        static_assert(sizeof(T) == 0, "get<T>: bool, a number type or std::string");
    }
}

}  // namespace engine
