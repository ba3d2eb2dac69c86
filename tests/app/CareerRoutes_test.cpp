// The career levels as the gameplay scene holds them, on the world: from the truck's spawn point
// each objective in driving order (meeting point, farm, destination) is reachable along the
// roads, and each level's route is about as long as its listing says (scripts/levels/career.py
// prints it), the levels in order of rising length.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/navigation/Navigation.h"
#include "support/CareerStart.h"

namespace {

using engine::Vec3;

float length_of(const std::vector<Vec3>& path) {
    float total = 0;
    for (std::size_t i = 1; i < path.size(); ++i) total += engine::distance(path[i - 1], path[i]);
    return total;
}

TEST(CareerRoutes, EveryObjectiveIsReachableInOrderAndTheRoutesRiseInLength) {
    testsupport::start_career_level_one();
    engine::Engine e(HH_ASSETS_DIR);
    e.load_scene("Gameplay");
    e.tick(1.0 / 60);
    ASSERT_EQ(e.scene_name(), "Gameplay");

    // Metres by road, as the generator lists them.
    const float listed[] = {338, 442, 531, 738, 784, 924, 1075, 1217, 1381, 1605};
    float previous = 0;
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("career level " + std::to_string(level));
        const std::string id = "level" + std::to_string(level) + ".";
        std::vector<engine::SceneObject*> stops;
        for (const char* stop : {"spawn", "point", "farm", "destination"}) {
            stops.push_back(e.object_by_id(id + stop));
            ASSERT_NE(stops.back(), nullptr) << stop;
        }
        float route = 0;
        for (std::size_t i = 1; i < stops.size(); ++i) {
            const Vec3 from = stops[i - 1]->position(), to = stops[i]->position();
            const std::vector<Vec3> path = navigation::find_path(from, to);
            ASSERT_GE(path.size(), 2u) << "no road to " << stops[i]->name();
            EXPECT_LT(engine::distance(path.back(), {to.x, path.back().y, to.z}), 1.5f) << stops[i]->name();
            route += length_of(path);
        }
        EXPECT_NEAR(route, listed[level - 1], listed[level - 1] * 0.1f);
        EXPECT_GE(route, previous * 0.97f);
        previous = route;
    }
}

}  // namespace
