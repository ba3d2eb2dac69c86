// The game's JSON reader against nlohmann::json: the bytes are any data file. Both take it, or
// both refuse it with the same message; what they take reads the same (kinds, values, order).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/engine/DataFile.h"
#include "platform/engine/JsonDocument.h"

namespace {

bool same(const engine::JsonValue& v, const nlohmann::json& j) {
    using K = engine::JsonValue::Kind;
    using T = nlohmann::json::value_t;
    switch (j.type()) {
        case T::null:
            return v.is_null();
        case T::boolean:
            return v.is_boolean() && v.get_bool() == j.get<bool>();
        case T::number_integer:
            return v.kind() == K::Integer && v.get_int64() == j.get<std::int64_t>();
        case T::number_unsigned:
            return v.kind() == K::Unsigned && v.get_uint64() == j.get<std::uint64_t>();
        case T::number_float:
            return v.is_number_float() && v.get_double() == j.get<double>() &&
                   std::signbit(v.get_double()) == std::signbit(j.get<double>());
        case T::string:
            return v.is_string() && v.str() == j.get_ref<const std::string&>();
        case T::array: {
            if (!v.is_array() || v.size() != j.size()) return false;
            for (std::size_t i = 0; i < j.size(); ++i)
                if (!same(v[i], j[i])) return false;
            return true;
        }
        case T::object: {
            if (!v.is_object() || v.size() != j.size()) return false;
            std::size_t i = 0;
            for (auto it = j.begin(); it != j.end(); ++it, ++i) {
                const engine::JsonMember& m = v.members()[i];
                if (m.key != it.key() || v.find(it.key()) != &m.value || !same(m.value, it.value()))
                    return false;
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json expected;
    std::string expected_error, error;
    const bool expected_ok = engine::parse_json(text, expected, expected_error);
    engine::JsonDocument doc;
    const bool ok = engine::parse_json_document(text, doc, error);
    if (ok != expected_ok || (!ok && error != expected_error) || (ok && !same(doc.root(), expected)))
        __builtin_trap();
    return 0;
}
