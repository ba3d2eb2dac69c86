#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/engine/DataFile.h"
#include "platform/engine/JsonDocument.h"
#include "support/JsonReference.h"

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
            // 0 and -0 read alike, as an unsigned 0.
            ASSERT_EQ(v.kind(),
                      j.get<std::int64_t>() == 0 ? JsonValue::Kind::Unsigned : JsonValue::Kind::Integer);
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

// `text` read by the document reader: what nlohmann::json reads (values, kinds, member order)
// or, for what nlohmann::json refuses, a refusal. Two kinds of file nlohmann::json takes are
// refused on purpose: one with a NUL byte (nlohmann::json stops reading there), one with an
// integer past 64 bits and one nested deeper than the limit.
void expect_read_as_nlohmann_reads(const std::string& text) {
    SCOPED_TRACE(text);
    const json expected = json::parse(text, nullptr, false);
    JsonDocument doc;
    std::string error;
    const bool ok = parse_json_document(text, doc, error);
    if (expected.is_discarded()) {
        EXPECT_FALSE(ok);
    } else if (text.find('\0') != std::string::npos) {
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find(": a NUL byte)"), std::string::npos) << error;
    } else if (testsupport::integer_past_64_bits(text) && !ok) {
        EXPECT_NE(error.find(": number out of range)"), std::string::npos) << error;
    } else if (testsupport::depth_of(text) > kMaxJsonDepth) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(error.rfind("nested deeper than 256 levels", 0), 0u) << error;
    } else {
        ASSERT_TRUE(ok) << error;
        expect_same(doc.root(), expected, "");
        EXPECT_EQ(doc.root().dump(), expected.dump());
    }
    if (!ok) {
        EXPECT_TRUE(doc.root().is_null());
        EXPECT_EQ(error.rfind("not valid JSON (line ", 0) == 0 || error.rfind("nested deeper", 0) == 0, true)
            << error;
    }
}

// The reader takes what nlohmann::json takes and gives the same values in the same order.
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
        "\"open", std::string("\"nul\0\"", 6), std::string("{}\0", 3), std::string("[1]\0garbage]", 12),
        // objects: sorted keys, the last of a repeated key, large objects, bad separators
        R"({"b": 1, "a": 2, "B": 3, "": 4})", R"({"a": 1, "a": 2})", R"({"k": {"x": [], "y": {}}})",
        R"({"m":1,"l":2,"k":3,"j":4,"i":5,"h":6,"g":7,"f":8,"e":9,"d":10,"c":11,"b":12,"a":13,)"
        R"("z":14,"y":15,"x":16,"w":17,"v":18,"a":19,"m":20})",
        "{\"\xC3\xA9\": 1, \"e\": 2, \"z\": 3}", R"({"a" 1})", R"({"a": 1,})", R"({a: 1})", R"({"a": 1)",
        R"([1,])", R"([,1])", "{}", "[]", " \t\r\n[ ] ",
        // literals, whole documents
        "true", "false", "null", "tru", "nul", "[true, false, null]", "", "   ", "[] x", "\xEF\xBB\xBF{}",
        "// c\n{}", nested(256), nested(257)};
    for (const std::string& text : cases) expect_read_as_nlohmann_reads(text);
}

// What a refused file is told: where (line and column, counted from 1) and why.
TEST(JsonDocument, RefusalsSayWhereAndWhy) {
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {R"({"primary": )", "not valid JSON (line 1, column 13: syntax error)"},
        {"{\"a\":\n [1, 2,\n  {\"b\": x}]}", "not valid JSON (line 3, column 9: syntax error)"},
        {R"([1 2])", "not valid JSON (line 1, column 4: syntax error)"},
        {R"({"a": 1,})", "not valid JSON (line 1, column 9: syntax error)"},
        {"[01]", "not valid JSON (line 1, column 2: syntax error)"},
        {R"({"a": [1, 1e999]})", "not valid JSON (line 1, column 11: number out of range)"},
        {"[123456789012345678901234567890]", "not valid JSON (line 1, column 2: number out of range)"},
        {std::string("{\"a\": 1}\n\0\ngarbage", 18), "not valid JSON (line 2, column 1: a NUL byte)"},
        {"[\"ok\",\n \"\xFF\"]", "not valid JSON (line 2, column 3: not UTF-8)"},
        {"[\"ok\", \"open]", "not valid JSON (line 1, column 8: a string is never closed)"},
        {"   ", "not valid JSON (line 1, column 4: no value)"},
        {R"({"a": 1}})", "not valid JSON (line 1, column 9: syntax error)"},
        {"[" + nested(256) + "]", "nested deeper than 256 levels (line 1, column 257)"},
        {std::string(100000, '['), "nested deeper than 256 levels (line 1, column 257)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        JsonDocument doc;
        std::string error;
        EXPECT_FALSE(parse_json_document(c.text, doc, error));
        EXPECT_EQ(error, c.error);
        Value v;
        std::string same;
        EXPECT_FALSE(parse_json(c.text, v, same));
        EXPECT_EQ(same, c.error);
    }
}

// Damaged copies of a scene-like file (bytes changed, dropped or doubled, from a fixed seed):
// each is read as nlohmann::json reads it or refused where nlohmann::json refuses it.
TEST(JsonDocument, ReadsDamagedFilesAsNlohmannDoes) {
    const std::string seed = R"({"format": 1, "name": "Scene", "objects": [{"id": "a", "name": "Item",)"
                             R"( "position": [1, -2.5, 3e2], "components": [{"type": "Button", "on_click":)"
                             R"( [{"target": "@a", "method": "set_active", "arg": true}]}, {"text": "caf\n)"
                             "\xC3\xA9\", \"n\": null, \"big\": 18446744073709551615}]}]}";
    const std::string bytes = std::string("{}[]\",:\\/ 0123456789.eE+-tfnul\x80\xC3\xE2\xF0\x1F") + '\0';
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

// Every byte that ends or breaks a string, and the bytes next to those that do not, at every
// offset of a long string.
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
    const struct {
        std::string text;
        int depth;
        bool comments;
        std::string error;  // empty: read as {"a": 1} or nested(5)
    } cases[] = {
        {"// note\n{\"a\": /* one */ 1}", 4, true, ""},
        {"// note\n{\"a\": /* one */ 1}", 4, false, "not valid JSON (line 1, column 1: syntax error)"},
        {"{\"a\": \"// not a comment\"}", 4, true, ""},
        {"{\"a\": 1}\n/* open", 4, true, "not valid JSON (line 2, column 1: a comment is never closed)"},
        {nested(5), 5, true, ""},
        {nested(5), 4, true, "nested deeper than 4 levels (line 1, column 5)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        JsonDocument doc;
        std::string error;
        const bool ok = parse_json_document(c.text, doc, error, c.comments, c.depth);
        EXPECT_EQ(ok, c.error.empty()) << error;
        if (!ok) {
            EXPECT_EQ(error, c.error);
        }
        if (ok && c.comments && c.text != nested(5)) {
            EXPECT_EQ(doc.root().dump(), json::parse(c.text, nullptr, false, true).dump());
        }
    }
}

// Values keep pointing at the document's arena when the document moves, and an engine value
// copied into a document and back reads equal and writes what nlohmann::json writes.
TEST(JsonDocument, ValuesOutliveMovesOfTheirDocument) {
    JsonDocument doc;
    std::string error;
    ASSERT_TRUE(parse_json_document(R"({"a": "b", "esc\n": ["x\ty", 2]})", doc, error));
    const JsonValue* a = doc.root().find("a");
    JsonDocument moved = std::move(doc);
    EXPECT_EQ(a, moved.root().find("a"));
    EXPECT_EQ(a->str(), "b");
    EXPECT_EQ(moved.root()["esc\n"][0].str(), "x\ty");

    const json j = {{"k", {1, -2, 2.5, "s\n\"q\"", nullptr, true, 1e300, 0.1}}, {"e", json::object()}};
    Value v = Value::object();
    v["k"] = Value::array({1, -2, 2.5, "s\n\"q\"", nullptr, true, 1e300, 0.1});
    v["e"] = Value::object();
    EXPECT_EQ(v.dump(), j.dump());
    const JsonDocument copy = JsonDocument::from_value(v);
    expect_same(copy.root(), j, "");
    EXPECT_EQ(copy.root().to_value(), v);
    EXPECT_EQ(copy.root().dump(), j.dump());
}

}  // namespace
