// The game's JSON reader against nlohmann::json: the bytes are any data file. What nlohmann::json
// refuses the reader refuses; what nlohmann::json takes the reader reads the same (kinds, values,
// order), or refuses on purpose (support/JsonReference.h). A refusal always says where.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/DataFile.h"
#include "platform/engine/JsonDocument.h"
#include "support/JsonReference.h"

namespace {

// Walks both trees together, led by the type nlohmann::json gave each value. The reader's value
// must have the matching kind before its content is fetched and compared; arrays and objects
// recurse into their elements.
bool same(const engine::JsonValue& v, const nlohmann::json& j) {
    using K = engine::JsonValue::Kind;
    using T = nlohmann::json::value_t;
    switch (j.type()) {
        case T::null:
            return v.is_null();
        case T::boolean:
            return v.is_boolean() && v.get_bool() == j.get<bool>();
        case T::number_integer:  // 0 and -0 read alike, as an unsigned 0
            // So -5 must come back as Integer, while -0 must come back as Unsigned with the value
            // 0.
            return v.kind() == (j.get<std::int64_t>() == 0 ? K::Unsigned : K::Integer) &&
                   v.get_int64() == j.get<std::int64_t>();
        case T::number_unsigned:
            return v.kind() == K::Unsigned && v.get_uint64() == j.get<std::uint64_t>();
        case T::number_float:
            // -0.0 == 0.0 is true, so the sign bit is compared on its own.
            return v.is_number_float() && v.get_double() == j.get<double>() &&
                   std::signbit(v.get_double()) == std::signbit(j.get<double>());
        case T::string:
            return v.is_string() && v.str() == j.get_ref<const std::string&>();
        case T::array: {
            // Sizes are compared first, which keeps v[i] in range in the loop.
            if (!v.is_array() || v.size() != j.size()) return false;
            for (std::size_t i = 0; i < j.size(); ++i)
                if (!same(v[i], j[i])) return false;
            return true;
        }
        case T::object: {
            if (!v.is_object() || v.size() != j.size()) return false;
            std::size_t i = 0;
            for (auto it = j.begin(); it != j.end(); ++it, ++i) {
                // nlohmann::json iterates an object in key order, so {"b":1,"a":2} must list a
                // before b here. The lookup by key must lead to the very member in the list, not
                // to an equal copy.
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
    // With exceptions switched off, text that does not parse gives a discarded value instead of a
    // throw.
    const nlohmann::json expected = nlohmann::json::parse(text, nullptr, false);
    std::string error;
    engine::JsonDocument doc;
    const bool ok = engine::parse_json_document(text, doc, error);
    // The discarded test comes first, so same() is not asked about a value that was never parsed.
    if (ok && (expected.is_discarded() || !same(doc.root(), expected))) __builtin_trap();
    if (!ok && !expected.is_discarded() && !testsupport::refused_on_purpose(text, engine::kMaxJsonDepth))
        __builtin_trap();
    // rfind with position 0 matches only at the start of the message, so this asks for one of the
    // two known beginnings.
    if (!ok && error.rfind("not valid JSON (line ", 0) != 0 && error.rfind("nested deeper than ", 0) != 0)
        __builtin_trap();
    return 0;
}
