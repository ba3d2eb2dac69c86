#pragma once
// A parsed JSON file held compactly for reading: values are 16 bytes, arrays and objects are
// spans in one arena, strings view the file's own text where they hold no escape. Objects list
// their members sorted by key with one member per key (the last one written wins).
//
//   JsonDocument doc;
//   if (parse_json_document(std::move(text), doc, error)) use(doc.root()["objects"]);

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/DataFile.h"
#include "platform/engine/Value.h"

namespace engine {

struct JsonMember;

class JsonValue {
public:
    enum class Kind : std::uint8_t { Null, Boolean, Integer, Unsigned, Float, String, Array, Object };

    constexpr JsonValue() = default;
    static JsonValue boolean(bool v);
    static JsonValue integer(std::int64_t v);
    static JsonValue unsigned_integer(std::uint64_t v);
    static JsonValue number(double v);
    // Views `s`, which must outlive the value.
    static JsonValue string(std::string_view s);
    // Views `items` / `members` (members sorted by key, one per key), which must outlive the value.
    static JsonValue array(const JsonValue* items, std::size_t n);
    static JsonValue object(const JsonMember* members, std::size_t n);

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

    // Elements of an array (empty for anything else).
    std::span<const JsonValue> elements() const;
    const JsonValue* begin() const { return elements().data(); }
    const JsonValue* end() const { return elements().data() + elements().size(); }
    // Element `i` of an array; a null value when there is none.
    const JsonValue& operator[](std::size_t i) const;

    // Members of an object, sorted by key (empty for anything else).
    std::span<const JsonMember> members() const;
    // The member named `key`, or nullptr (also for anything but an object).
    const JsonValue* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // The member named `key`; a null value when there is none.
    const JsonValue& operator[](std::string_view key) const;

    bool get_bool() const { return kind_ == Kind::Boolean && b_; }
    // The text of a string; empty for anything else.
    std::string_view str() const {
        return kind_ == Kind::String ? std::string_view(s_, size_) : std::string_view();
    }
    std::int64_t get_int64() const;
    std::uint64_t get_uint64() const;
    double get_double() const;
    // Numbers convert as a C++ cast does (booleans as 0 or 1, anything else as 0); strings copy.
    template <class T>
    T get() const;

    // The value as the engine's own value (a deep copy).
    Value to_value() const { return Value::from(*this); }
    // Compact JSON text.
    std::string dump() const { return to_value().dump(); }

private:
    Kind kind_ = Kind::Null;
    std::uint32_t size_ = 0;  // string length, element or member count
    union {
        bool b_;
        std::int64_t i_;
        std::uint64_t u_;
        double d_;
        const char* s_;
        const JsonValue* a_;
        const JsonMember* m_ = nullptr;
    };
};

struct JsonMember {
    std::string_view key;
    JsonValue value;
};

template <class T>
T JsonValue::get() const {
    if constexpr (std::is_same_v<T, bool>)
        return get_bool();
    else if constexpr (std::is_same_v<T, std::string>)
        return std::string(str());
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

// Owns the values of a parsed file, the text they view and the arena that holds them.
// Movable; the values stay where they are when the document moves.
class JsonDocument {
public:
    JsonDocument();
    ~JsonDocument();
    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;

    // A deep copy of `v` (members in its order, which is sorted).
    static JsonDocument from_value(const Value& v);

    const JsonValue& root() const { return root_; }

private:
    friend class JsonParser;
    struct Arena;
    JsonValue root_;
    std::unique_ptr<Arena> arena_;
};

// Lets a reader look at the elements of one array member of the root object while the file is
// parsed, each right after it is read (its values are in their final place, so what `each` walks
// is still in cache), instead of walking the whole document again afterwards.
struct JsonRootWatch {
    std::string_view key;  // the root member whose elements are watched
    void (*each)(void* context, const JsonValue& element) = nullptr;
    void* context = nullptr;
    // Set by the parse: true when `each` saw exactly the elements the document holds under
    // `key` (none when there is no such array). False when it may have seen others as well (the
    // key repeated, the file needed the fallback reader): the reader then walks the document.
    bool complete = false;
};

// Parses `text` into `out` with exactly the rules, values and messages of parse_json() in
// DataFile.h (which it falls back on for anything but plain well-formed JSON).
bool parse_json_document(std::string text, JsonDocument& out, std::string& error, bool comments = false,
                         int max_depth = kMaxJsonDepth);
// The same without comments, watching the elements of `watch.key`.
bool parse_json_document(std::string text, JsonDocument& out, std::string& error, JsonRootWatch& watch);

// Parses `text` into the engine's own value. On failure returns false and sets `error`, e.g.
// "not valid JSON (line 3, column 7: syntax error)", "not valid JSON (line 1, column 6: number out
// of range)", "nested deeper than 256 levels (line 9, column 2)". `comments` allows // and /* */
// comments.
bool parse_json(std::string_view text, Value& out, std::string& error, bool comments = false,
                int max_depth = kMaxJsonDepth);

// Builds a value of another JSON library's type from `v`, for code that hands JSON on to one
// (J: made from nullptr, bool, numbers and strings, with J::array(), J::object(), push_back and
// operator[] taking a key).
template <class J>
J convert_to(const JsonValue& v) {
    switch (v.kind()) {
        case JsonValue::Kind::Null:
            return J(nullptr);
        case JsonValue::Kind::Boolean:
            return J(v.get_bool());
        case JsonValue::Kind::Integer:
            return J(v.get_int64());
        case JsonValue::Kind::Unsigned:
            return J(v.get_uint64());
        case JsonValue::Kind::Float:
            return J(v.get_double());
        case JsonValue::Kind::String:
            return J(std::string(v.str()));
        case JsonValue::Kind::Array: {
            J out = J::array();
            for (const JsonValue& e : v.elements()) out.push_back(convert_to<J>(e));
            return out;
        }
        case JsonValue::Kind::Object: {
            J out = J::object();
            for (const JsonMember& m : v.members()) out[std::string(m.key)] = convert_to<J>(m.value);
            return out;
        }
    }
    return J(nullptr);
}

}  // namespace engine
