#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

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

// Every byte of an id counts, whichever way its length splits it into words: at each length up
// to past the longest id a place holds itself, ids one byte apart (at any position) stay apart.
TEST(SceneIds, IdsOneByteApartStayApartAtEveryLength) {
    SceneIds ids;
    std::uint32_t next = 0;
    std::vector<std::pair<std::string, SlotId>> added;
    for (std::size_t length = 1; length <= 24; ++length) {
        const std::string base(length, 'a');
        ASSERT_TRUE(ids.add(base, slot(next))) << base;
        added.emplace_back(base, slot(next++));
        for (std::size_t at = 0; at < length; ++at) {
            std::string other = base;
            other[at] = 'b';
            ASSERT_TRUE(ids.add(other, slot(next))) << other;
            added.emplace_back(other, slot(next++));
        }
    }
    for (const auto& [id, s] : added) EXPECT_EQ(ids.find(id), s) << id;
    EXPECT_EQ(ids.find(std::string(25, 'a')).generation, 0u);
}

}  // namespace
