#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/DataFile.h"
#include "platform/engine/JsonDocument.h"

using namespace engine;
using nlohmann::json;

namespace {

// Same kinds (integer, unsigned and float apart), values and member order; every member found
// by its key.
void expect_same(const JsonValue& v, const json& j, const std::string& where) {
    SCOPED_TRACE(where);
    switch (j.type()) {
        case json::value_t::null:
            EXPECT_TRUE(v.is_null());
            break;
        case json::value_t::boolean:
            ASSERT_TRUE(v.is_boolean());
            EXPECT_EQ(v.get_bool(), j.get<bool>());
            break;
        case json::value_t::number_integer:
            ASSERT_EQ(v.kind(), JsonValue::Kind::Integer);
            EXPECT_EQ(v.get_int64(), j.get<std::int64_t>());
            break;
        case json::value_t::number_unsigned:
            ASSERT_EQ(v.kind(), JsonValue::Kind::Unsigned);
            EXPECT_EQ(v.get_uint64(), j.get<std::uint64_t>());
            break;
        case json::value_t::number_float:
            ASSERT_TRUE(v.is_number_float());
            EXPECT_EQ(v.get_double(), j.get<double>());
            EXPECT_EQ(std::signbit(v.get_double()), std::signbit(j.get<double>()));
            break;
        case json::value_t::string:
            ASSERT_TRUE(v.is_string());
            EXPECT_EQ(v.str(), j.get<std::string>());
            break;
        case json::value_t::array:
            ASSERT_TRUE(v.is_array());
            ASSERT_EQ(v.size(), j.size());
            for (std::size_t i = 0; i < j.size(); ++i)
                expect_same(v[i], j[i], where + "/" + std::to_string(i));
            break;
        case json::value_t::object: {
            ASSERT_TRUE(v.is_object());
            ASSERT_EQ(v.size(), j.size());
            std::size_t i = 0;
            for (auto it = j.begin(); it != j.end(); ++it, ++i) {
                const JsonMember& m = v.members()[i];
                EXPECT_EQ(m.key, it.key());
                EXPECT_EQ(v.find(it.key()), &m.value);
                expect_same(m.value, it.value(), where + "/" + it.key());
            }
            EXPECT_EQ(v.find("no such key"), nullptr);
            EXPECT_TRUE(v["no such key"].is_null());
            break;
        }
        default:
            FAIL() << "unexpected kind";
    }
}

std::string nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// `text` read by the document reader: the value nlohmann::json reads, or its very message.
void expect_read_as_nlohmann_reads(const std::string& text) {
    SCOPED_TRACE(text);
    json expected;
    std::string expected_error, error;
    const bool expected_ok = parse_json(text, expected, expected_error);
    JsonDocument doc;
    ASSERT_EQ(parse_json_document(text, doc, error), expected_ok) << error;
    if (expected_ok)
        expect_same(doc.root(), expected, "");
    else
        EXPECT_EQ(error, expected_error);
}

// The fast reader takes what nlohmann::json takes, gives the same values in the same order and,
// for what it refuses, the same message.
TEST(JsonDocument, ReadsWhatNlohmannReads) {
    const std::string cases[] = {
        // numbers: unsigned from 0 up, signed below, a double past 64 bits or with a fraction
        "0", "-0", "7", "-7", "18446744073709551615", "18446744073709551616", "-9223372036854775808",
        "-9223372036854775809", "1.5", "-0.0", "1e5", "1E-5", "2.5e+3", "123456789012345678901234567890",
        "1e-400", "1e400", "-1e400", "01", "1.", ".5", "-", "+1", "1e", "1e+", "0x10", "[1,2,3]", "[1 2]",
        // strings: escapes, UTF-8 well and badly formed, control characters
        R"("plain")", R"("a\"b\\c\/d\b\f\n\r\t")", R"("\u00e9\u20ac")", R"("\ud83d\ude00")", R"("\ud83d")",
        R"("\ude00")", R"("\x")", "\"caf\xC3\xA9\"", "\"\xE2\x82\xAC\"", "\"\xF0\x9F\x98\x80\"",
        "\"\xC0\x80\"", "\"\xC3\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"", "\"\xFF\"", "\"a\tb\"",
        "\"open", std::string("\"nul\0\"", 6),
        // objects: sorted keys, the last of a repeated key, large objects, bad separators
        R"({"b": 1, "a": 2, "B": 3, "": 4})", R"({"a": 1, "a": 2})", R"({"k": {"x": [], "y": {}}})",
        R"({"m":1,"l":2,"k":3,"j":4,"i":5,"h":6,"g":7,"f":8,"e":9,"d":10,"c":11,"b":12,"a":13,)"
        R"("z":14,"y":15,"x":16,"w":17,"v":18,"a":19,"m":20})",
        "{\"\xC3\xA9\": 1, \"e\": 2, \"z\": 3}", R"({"a" 1})", R"({"a": 1,})", R"({a: 1})", R"({"a": 1)",
        R"([1,])", R"([,1])", "{}", "[]", " \t\r\n[ ] ",
        // literals, whole documents
        "true", "false", "null", "tru", "nul", "[true, false, null]", "", "   ", "[] x", "\xEF\xBB\xBF{}",
        "// c\n{}", nested(256), nested(257)};
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        json expected;
        std::string expected_error;
        const bool expected_ok = parse_json(text, expected, expected_error);
        JsonDocument doc;
        std::string error;
        ASSERT_EQ(parse_json_document(text, doc, error), expected_ok) << error;
        if (expected_ok) {
            expect_same(doc.root(), expected, "");
            EXPECT_EQ(doc.root().dump(), expected.dump());
        } else {
            EXPECT_EQ(error, expected_error);
            EXPECT_TRUE(doc.root().is_null());
        }
    }
}

// Damaged copies of a scene-like file (bytes changed, dropped or doubled, from a fixed seed):
// each is read or refused exactly as nlohmann::json reads or refuses it.
TEST(JsonDocument, ReadsDamagedFilesAsNlohmannDoes) {
    const std::string seed = R"({"format": 1, "name": "Scene", "objects": [{"id": "a", "name": "Item",)"
                             R"( "position": [1, -2.5, 3e2], "components": [{"type": "Button", "on_click":)"
                             R"( [{"target": "@a", "method": "set_active", "arg": true}]}, {"text": "caf\n)"
                             "\xC3\xA9\", \"n\": null, \"big\": 18446744073709551616}]}]}";
    const std::string bytes = "{}[]\",:\\/ 0123456789.eE+-tfnul\x80\xC3\xE2\xF0\x1F";
    std::uint32_t state = 12345;
    const auto next = [&](std::uint32_t n) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % n;
    };
    for (int round = 0; round < 3000; ++round) {
        std::string text = seed;
        for (int edits = 1 + static_cast<int>(next(3)); edits > 0; --edits) {
            const std::size_t at = next(static_cast<std::uint32_t>(text.size()));
            switch (next(3)) {
                case 0:
                    text[at] = bytes[next(static_cast<std::uint32_t>(bytes.size()))];
                    break;
                case 1:
                    text.erase(at, 1);
                    break;
                default:
                    text.insert(at, 1, text[at]);
                    break;
            }
        }
        expect_read_as_nlohmann_reads(text);
    }
}

// Strings are scanned several bytes at once: every byte that ends a plain run, and the bytes
// next to those that do not, at every offset of a long string.
TEST(JsonDocument, StringScanFindsEveryStopAtEveryOffset) {
    const std::string bytes[] = {
        "\\n", "\\\"", std::string(1, '\0'), "\x1F", " ", "\x7F", "\x80", "\xC3\xA9", "\xC3", "\"", "\xFF"};
    for (const std::string& b : bytes) {
        for (std::size_t at = 0; at < 20; ++at) {
            std::string text = "[\"" + std::string(20, 'a') + "\"]";
            text.insert(2 + at, b);
            expect_read_as_nlohmann_reads(text);
        }
    }
}

// Large documents reuse the memory of those that ended; documents alive at once never share it.
TEST(JsonDocument, LargeDocumentsAliveTogetherKeepTheirValues) {
    const auto big = [](int n) {
        std::string s = "[";
        for (int i = 0; i < 20000; ++i) s += (i ? ",{\"v\":" : "{\"v\":") + std::to_string(i * n) + "}";
        return s + "]";
    };
    std::string error;
    {
        JsonDocument ended;
        ASSERT_TRUE(parse_json_document(big(7), ended, error));
    }
    std::vector<JsonDocument> docs(3);
    for (int d = 0; d < 3; ++d) ASSERT_TRUE(parse_json_document(big(d + 1), docs[d], error));
    for (int d = 0; d < 3; ++d) {
        const int n = d + 1;
        ASSERT_EQ(docs[d].root().size(), 20000u);
        for (int i : {0, 1, 9999, 19999}) EXPECT_EQ(docs[d].root()[i]["v"].get_int64(), i * n) << d;
    }
}

TEST(JsonDocument, CommentsAndDepthFollowTheOptions) {
    for (const std::string& text :
         {std::string("// note\n{\"a\": /* one */ 1}"), std::string("/* open {\"a\": 1}"), nested(5)}) {
        SCOPED_TRACE(text);
        for (const int depth : {4, 5}) {
            json expected;
            std::string expected_error, error;
            const bool expected_ok = parse_json(text, expected, expected_error, true, depth);
            JsonDocument doc;
            ASSERT_EQ(parse_json_document(text, doc, error, true, depth), expected_ok);
            if (expected_ok)
                expect_same(doc.root(), expected, "");
            else
                EXPECT_EQ(error, expected_error);
        }
    }
}

// Values keep pointing at the document's text and arena when the document moves, and a copy of
// a nlohmann::json value reads back equal.
TEST(JsonDocument, ValuesOutliveMovesOfTheirDocument) {
    JsonDocument doc;
    std::string error;
    ASSERT_TRUE(parse_json_document(R"({"a": "b", "esc\n": ["x\ty", 2]})", doc, error));
    const JsonValue* a = doc.root().find("a");
    JsonDocument moved = std::move(doc);
    EXPECT_EQ(a, moved.root().find("a"));
    EXPECT_EQ(a->str(), "b");
    EXPECT_EQ(moved.root()["esc\n"][0].str(), "x\ty");

    const json j = {{"k", {1, -2, 2.5, "s", nullptr, true}}, {"e", json::object()}};
    const JsonDocument copy = JsonDocument::from_json(j);
    expect_same(copy.root(), j, "");
    EXPECT_EQ(copy.root().to_json(), j);
}

}  // namespace
