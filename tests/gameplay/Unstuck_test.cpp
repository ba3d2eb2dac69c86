#include <gtest/gtest.h>

#include <vector>

#include "gameplay/Unstuck.h"

using engine::Vec3;

namespace {

// A route east 10 m, then north 10 m.
const std::vector<Vec3> kRoute{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};

TEST(Unstuck, TheNearestPointOfTheRouteAndItsWay) {
    struct Case {
        Vec3 p, at, along;
    };
    for (const Case& c : {Case{{4, 3, -2}, {4, 0, 0}, {1, 0, 0}},      // beside the first leg
                          Case{{13, 0, 6}, {10, 0, 6}, {0, 0, 1}},     // beside the second
                          Case{{-5, 0, 1}, {0, 0, 0}, {1, 0, 0}},      // before the start
                          Case{{10, 0, 30}, {10, 0, 10}, {0, 0, 1}}})  // past the end
    {
        SCOPED_TRACE(testing::Message() << c.p.x << " " << c.p.z);
        Vec3 at, along;
        ASSERT_TRUE(Unstuck::nearest_on_route(kRoute, c.p, at, along));
        EXPECT_NEAR(engine::distance(at, c.at), 0, 1e-4f);
        EXPECT_NEAR(engine::distance(along, c.along), 0, 1e-4f);
    }
    Vec3 at, along;
    EXPECT_FALSE(Unstuck::nearest_on_route({}, {}, at, along));
    EXPECT_FALSE(Unstuck::nearest_on_route({{1, 0, 1}, {1, 0, 1}}, {}, at, along));  // no length
}

TEST(Unstuck, SpotsRunOnAlongTheRouteRoundItsCornersUpToTheReach) {
    const auto spots = Unstuck::spots_along(kRoute, {7, 0, 1}, 2, 8);
    // From (7, 0): 7, 9 on the first leg, then 1, 3, 5 metres up the second (the step carries
    // over the corner), and no further than the reach.
    const std::vector<Vec3> want{{7, 0, 0}, {9, 0, 0}, {10, 0, 1}, {10, 0, 3}, {10, 0, 5}};
    ASSERT_EQ(spots.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(engine::distance(spots[i].at, want[i]), 0, 1e-3f) << i;
        EXPECT_NEAR(engine::distance(spots[i].along, i < 2 ? Vec3{1, 0, 0} : Vec3{0, 0, 1}), 0, 1e-3f) << i;
    }
    EXPECT_TRUE(Unstuck::spots_along({}, {}, 2, 8).empty());
    EXPECT_EQ(Unstuck::spots_along(kRoute, {10, 0, 40}, 2, 8).size(), 1u);  // the end alone
}

}  // namespace
