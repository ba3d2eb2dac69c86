#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/engine/Hash.h"

namespace {

std::uint64_t hash(std::uint64_t start, std::string_view text) {
    return engine::fnv1a(start, text.data(), text.size());
}

// The published FNV-1a test vectors check the steps; the values from our own starting value are
// the ones stored navigation caches and recordings hold, so they must never change.
TEST(Hash, FoldsBytesAsFnv1aAndKeepsTheStoredStartingValue) {
    constexpr std::uint64_t kPublishedBasis = 14695981039346656037ull;
    struct Case {
        std::uint64_t start;
        std::string_view text;
        std::uint64_t expected;
    } cases[] = {
        {kPublishedBasis, "", kPublishedBasis},
        {kPublishedBasis, "a", 0xaf63dc4c8601ec8cull},
        {kPublishedBasis, "foobar", 0x85944171f73967e8ull},
        {engine::kFnvStart, "", 0x14650fb0739d0383ull},
        {engine::kFnvStart, "a", 0x44bd8ad473cd9906ull},
        {engine::kFnvStart, std::string_view("herdhauler", 11), 0x9354d3505ed127b9ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        EXPECT_EQ(hash(c.start, c.text), c.expected);
    }
    // Hashing in pieces gives the hash of the whole.
    EXPECT_EQ(hash(hash(engine::kFnvStart, "foo"), "bar"), engine::fnv1a("foobar", 6));
}

}  // namespace
