// The landscape prefab as the game loads it: it loads cleanly and fast, its ground is where the
// roads are, the navigation mesh joins every named place along the roads, and its fog setting
// does not outlive it. (Its load time is measured by bench/world_bench.cpp.)

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Rendering.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Physics.h"
#include "support/FreshRun.h"
#include "world/register_world.h"

namespace {

using engine::Vec3;

// Places a level puts its objectives at (the anchor map in assets/prefabs/world/README.md).
struct Anchor {
    const char* name;
    float x, z;
};
const Anchor kAnchors[] = {
    {"depot", 5, 2},        {"sheep farm", -84, 62},    {"cow farm", 152, 112},
    {"goat farm", 60, 330}, {"buffalo farm", -282, 80}, {"elephant farm", 268, 240},
    {"village", -40, 212},  {"harbour", 12, -40},       {"pier end", 12, -108},
    {"hospital", 158, 14},
};

class WorldTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        testsupport::register_once({engine::register_engine_types, physics::register_physics_types,
                                    navigation::register_navigation_types, register_world_types});
    }
    void SetUp() override {
        navigation::set_cache_dir("");
        navigation::clear_memory_cache();
        engine::Console::instance().clear();
        std::ofstream(scene_file_) << R"({"format": 1, "name": "WorldOnly", "objects": [
            {"id": "world", "prefab": "world/World"}]})";
        engine_ = std::make_unique<engine::Engine>(HH_ASSETS_DIR);
    }
    void TearDown() override {
        engine_.reset();
        std::filesystem::remove(scene_file_);
    }
    bool load() {
        const bool ok = engine_->load_scene_file(scene_file_.string());
        engine_->tick(1.0 / 60);
        return ok;
    }
    static float ground_at(float x, float z) {
        physics::RaycastHit hit;
        if (!physics::raycast({x, 200, z}, {0, -1, 0}, 400, hit)) return NAN;
        return hit.point.y;
    }

    const std::filesystem::path scene_file_ =
        std::filesystem::temp_directory_path() / ("hh_world_" + std::to_string(::getpid()) + ".json");
    std::unique_ptr<engine::Engine> engine_;
};

TEST_F(WorldTest, LoadsWithoutAnErrorLine) {
    ASSERT_TRUE(load());
    for (const engine::LogLine& line : engine::Console::instance().lines())
        EXPECT_EQ(line.text.find("error"), std::string::npos) << line.text;
    ASSERT_NE(engine_->find_path("World/Terrain"), nullptr);
    ASSERT_NE(engine_->find_path("World/Roads"), nullptr);
    ASSERT_NE(engine_->find_path("World/Places/Hospital"), nullptr);
}

TEST_F(WorldTest, RoadsAndYardsLieOnLevelGroundAndTheSeaIsDeep) {
    ASSERT_TRUE(load());
    for (const Anchor& a : kAnchors) {
        if (std::string(a.name) == "pier end") continue;  // on the deck, over the water
        EXPECT_NEAR(ground_at(a.x, a.z), 0, 0.15f) << a.name;
        // Two metres either way the truck still stands level: the heightfield is flat under yards.
        EXPECT_NEAR(ground_at(a.x + 2, a.z + 2), 0, 0.15f) << a.name;
    }
    // Down the straight of the north road, every few metres.
    for (float z = -20; z <= 60; z += 4) EXPECT_NEAR(ground_at(2, z), 0, 0.15f) << "north road z " << z;
    // The pier deck carries a truck over the water; beside it is open sea over a deep bed.
    EXPECT_NEAR(ground_at(12, -100), 0.2f, 0.1f);
    EXPECT_LT(ground_at(-40, -110), -5.0f);
    // Islands stand out of the sea.
    EXPECT_GT(ground_at(-70, -170), 2.0f);
}

TEST_F(WorldTest, EveryNamedPlaceIsReachableAlongTheRoads) {
    ASSERT_TRUE(load());
    auto* surface = engine_->find_path("World/Roads")->get_component<navigation::NavMeshSurface>();
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(surface->has_mesh());
    const Vec3 depot{5, 0, 2};
    for (const Anchor& a : kAnchors) {
        if (std::string(a.name) == "depot") continue;
        const std::vector<Vec3> p = navigation::find_path(depot, {a.x, 0, a.z});
        EXPECT_GE(p.size(), 2u) << "no path from the depot to the " << a.name;
        if (p.size() < 2) continue;
        EXPECT_NEAR(p.back().x, a.x, 1.0f) << a.name;
        EXPECT_NEAR(p.back().z, a.z, 1.0f) << a.name;
        // The route keeps to the roads: no corner of it is out in a field (or at sea).
        for (const Vec3& c : p) {
            EXPECT_NEAR(ground_at(c.x, c.z), c.y, 1.0f) << a.name << " corner " << c.x << " " << c.z;
        }
    }
    // Straight across the fields from the sheep farm to the village is about 160 m; by road it
    // is longer, and no corner of the route leaves the road network's reach.
    const std::vector<Vec3> p = navigation::find_path({-84, 0, 62}, {-40, 0, 212});
    ASSERT_GE(p.size(), 3u);
    float length = 0;
    for (std::size_t i = 1; i < p.size(); ++i) length += (p[i] - p[i - 1]).length();
    EXPECT_GT(length, 200.0f);
    // A spot in the middle of a pasture is off the network.
    EXPECT_TRUE(navigation::find_path(depot, {-84, 0, 92}).empty());
}

TEST_F(WorldTest, ShipsFindTheirWayRoundTheIslandsByTheSeaLanes) {
    ASSERT_TRUE(load());
    auto* lanes = engine_->find_path("World/SeaLanes")->get_component<navigation::NavMeshSurface>();
    ASSERT_NE(lanes, nullptr);
    ASSERT_TRUE(lanes->has_mesh());
    // The sea crossings: from the ships' mooring west of the pier end to each island's jetty.
    const Vec3 mooring{0, -0.5f, -112};
    const Anchor jetties[] = {
        {"Gull Island", -70, -140}, {"Pine Island", 150, -195}, {"Far Island", -230, -248}};
    for (const Anchor& j : jetties) {
        const std::vector<Vec3> p = navigation::find_path(mooring, {j.x, 0, j.z});
        ASSERT_GE(p.size(), 2u) << j.name;
        EXPECT_NEAR(p.front().x, mooring.x, 1.0f) << j.name;
        // It ends in the water beside the jetty, not on the island or the jetty.
        EXPECT_LT(std::hypot(p.back().x - j.x, p.back().z - j.z), 12.0f) << j.name;
        // Every leg runs over water deep enough for a ship, clear of the island.
        for (std::size_t i = 1; i < p.size(); ++i)
            for (float t = 0; t <= 1; t += 0.05f) {
                const Vec3 at = engine::lerp(p[i - 1], p[i], t);
                EXPECT_LT(ground_at(at.x, at.z), -1.5f)
                    << j.name << " leg " << i << " at " << at.x << " " << at.z;
            }
    }
    // Past Pine Island to the east: the straight run would cross it, the route goes round.
    const std::vector<Vec3> round = navigation::find_path({100, -0.5f, -235}, {200, 0, -235});
    ASSERT_GE(round.size(), 3u);
    // On land the roads still lead, and the sea's mesh never joins them.
    const std::vector<Vec3> quay = navigation::find_path({12, 0, -40}, {-70, 0, -140});
    EXPECT_TRUE(quay.empty());
}

TEST_F(WorldTest, FogSettingLastsAsLongAsTheWorld) {
    engine::RenderSettings::environment().fog_end = 400;
    ASSERT_TRUE(load());
    EXPECT_GT(engine::RenderSettings::environment().fog_end, 600);
    engine_->find_path("World")->set_active(false);
    EXPECT_EQ(engine::RenderSettings::environment().fog_end, 400);
}

}  // namespace
