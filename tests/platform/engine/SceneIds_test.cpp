#include <gtest/gtest.h>

#include <string>

#include "platform/engine/SceneIds.h"

using namespace engine;

namespace {

SlotId slot(std::uint32_t i) {
    return SlotId{i, i + 1000};
}

// Through several growths: every id, short or long, finds its own slot; a second add of an id
// changes nothing; ids that differ only in length, by a prefix or by a trailing NUL stay apart;
// clearing forgets them all.
TEST(SceneIds, FindsEveryIdItWasGivenAndNoOther) {
    SceneIds ids;
    const auto id = [](std::uint32_t i) { return (i % 2 ? "g" : "a/longer/path/") + std::to_string(i); };
    const auto missing = [&](std::string_view s) { return ids.find(s).generation == 0; };
    EXPECT_TRUE(missing("a"));
    constexpr std::uint32_t n = 5000;
    for (std::uint32_t i = 0; i < n; ++i) ASSERT_TRUE(ids.add(id(i), slot(i)));
    ASSERT_TRUE(ids.add("", slot(n)));
    EXPECT_FALSE(ids.add("g7", slot(n + 1)));
    EXPECT_FALSE(ids.add("a/longer/path/8", slot(n + 1)));
    EXPECT_EQ(ids.size(), n + 1);
    for (std::uint32_t i = 0; i < n; ++i) EXPECT_EQ(ids.find(id(i)), slot(i)) << id(i);
    EXPECT_EQ(ids.find(""), slot(n));
    for (const std::string_view s : {"g", "g5000", "g07", "G7", "g7 ", "a/longer/path/1", "a/longer/path/81"})
        EXPECT_TRUE(missing(s)) << s;
    EXPECT_TRUE(missing(std::string_view("g7\0", 3)));
    ids.clear();
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(missing("g7"));
    EXPECT_TRUE(ids.add("g7", slot(1)));
    EXPECT_EQ(ids.find("g7"), slot(1));
}

}  // namespace
