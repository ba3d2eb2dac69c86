#include <gtest/gtest.h>

#include <string>

#include "platform/engine/SceneIds.h"

using namespace engine;

namespace {

SlotId slot(std::uint32_t i) {
    return SlotId{i, i + 1000};
}

// Through several growths: every id finds its own slot, a second add of an id changes nothing,
// ids that differ only in length or by a prefix stay apart, and clearing forgets them all.
TEST(SceneIds, FindsEveryIdItWasGivenAndNoOther) {
    SceneIds ids;
    EXPECT_EQ(ids.find("a"), nullptr);
    constexpr std::uint32_t n = 5000;
    for (std::uint32_t i = 0; i < n; ++i) ASSERT_TRUE(ids.add("g" + std::to_string(i), slot(i)));
    ASSERT_TRUE(ids.add("", slot(n)));
    EXPECT_FALSE(ids.add("g7", slot(n + 1)));
    EXPECT_EQ(ids.size(), n + 1);
    for (std::uint32_t i = 0; i < n; ++i) {
        const SlotId* s = ids.find("g" + std::to_string(i));
        ASSERT_NE(s, nullptr) << i;
        EXPECT_EQ(*s, slot(i));
    }
    EXPECT_EQ(*ids.find(""), slot(n));
    for (const char* missing : {"g", "g5000", "g07", "G7", "g7 "})
        EXPECT_EQ(ids.find(missing), nullptr) << missing;
    ids.clear();
    EXPECT_TRUE(ids.empty());
    EXPECT_EQ(ids.find("g7"), nullptr);
    EXPECT_TRUE(ids.add("g7", slot(1)));
    EXPECT_EQ(*ids.find("g7"), slot(1));
}

}  // namespace
