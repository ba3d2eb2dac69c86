#include <gtest/gtest.h>

#include "platform/engine/Registry.h"

using namespace engine;

namespace {

class Twice : public Component {};

// Components made from a registered type know their type from the start; a C++ type registered
// again under another name is that name's for every component of it, whichever name made it.
TEST(Registry, MadeComponentsKnowTheTypeTheRegistryGivesForThem) {
    Registry& reg = Registry::instance();
    reg.component<Twice>("TwiceFirst");
    const TypeInfo* first = reg.type("TwiceFirst");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->create()->type(), first);

    reg.component<Twice>("TwiceSecond");
    const TypeInfo* second = reg.type("TwiceSecond");
    ASSERT_NE(second, nullptr);
    for (const TypeInfo* by : {first, second}) {
        const auto c = by->create();
        EXPECT_EQ(c->type(), second) << by->name;
        EXPECT_EQ(reg.type_of(*c), second) << by->name;
    }
}

}  // namespace
