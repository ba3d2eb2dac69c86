#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/navigation/Navigation.h"
#include "platform/physics/Physics.h"

using namespace engine;
using namespace navigation;

namespace {

class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("hh_nav_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        set_cache_dir(dir_.string());
        clear_memory_cache();
    }
    void TearDown() override {
        std::filesystem::remove_all(dir_);
        set_cache_dir("");
    }
    // A slab whose top face is at y = 0, spanning [x0, x1] × [z0, z1].
    void slab(SceneObject* parent, float x0, float x1, float z0, float z1) {
        SceneObject* o = engine_.create_object("Slab", parent);
        o->set_position({(x0 + x1) / 2, -0.5f, (z0 + z1) / 2});
        o->add_component<physics::BoxCollider>()->size = {x1 - x0, 1, z1 - z0};
    }
    // An L: a strip along x, then one along z at its far end.
    NavMeshSurface* l_shape() {
        SceneObject* root = engine_.create_object("Ground");
        slab(root, 0, 20, 0, 4);
        slab(root, 16, 20, 4, 20);
        auto* s = root->add_component<NavMeshSurface>();
        engine_.tick(1.0 / 60);  // baked before its first frame
        return s;
    }
    std::filesystem::path dir_;
    Engine engine_;
};

TEST_F(NavigationTest, PathAcrossAnLHasItsCornerAtTheBend) {
    NavMeshSurface* s = l_shape();
    ASSERT_TRUE(s->has_mesh());
    const std::vector<Vec3> p = find_path({2, 0, 2}, {18, 0, 18});
    ASSERT_GE(p.size(), 3u);
    EXPECT_NEAR(p.front().x, 2, 0.3f);
    EXPECT_NEAR(p.front().z, 2, 0.3f);
    EXPECT_NEAR(p.back().x, 18, 0.3f);
    EXPECT_NEAR(p.back().z, 18, 0.3f);
    // Every corner between the ends hugs the inner corner of the L, moved in by the agent
    // radius (the erosion cuts it into one or two points).
    EXPECT_LE(p.size(), 4u);
    for (std::size_t i = 1; i + 1 < p.size(); ++i) {
        EXPECT_NEAR(p[i].x, 16.5f, 0.5f);
        EXPECT_NEAR(p[i].z, 3.5f, 0.5f);
    }
    // A straight run has no corner between its ends.
    EXPECT_EQ(find_path({2, 0, 2}, {12, 0, 2}).size(), 2u);
}

TEST_F(NavigationTest, NoMeshOrNoPathGivesNoCorners) {
    EXPECT_TRUE(find_path({0, 0, 0}, {1, 0, 1}).empty());  // no surface at all
    SceneObject* root = engine_.create_object("Islands");
    slab(root, 0, 10, 0, 10);
    slab(root, 30, 40, 0, 10);
    root->add_component<NavMeshSurface>();
    engine_.tick(1.0 / 60);
    EXPECT_EQ(find_path({2, 0, 2}, {8, 0, 8}).size(), 2u);
    EXPECT_TRUE(find_path({2, 0, 2}, {35, 0, 5}).empty());     // the other island
    EXPECT_TRUE(find_path({2, 0, 2}, {100, 0, 100}).empty());  // off the mesh
}

TEST_F(NavigationTest, EndsAFewMetresOffTheMeshJoinItAtTheNearestPoint) {
    l_shape();
    // A truck that has run off the road beside the strip: its route starts at the road's edge.
    const std::vector<Vec3> from_field = find_path({2, 0, 12}, {18, 0, 18});
    ASSERT_GE(from_field.size(), 2u);
    EXPECT_NEAR(from_field.front().x, 2, 0.5f);
    EXPECT_NEAR(from_field.front().z, 3.5f, 0.5f);  // the strip's edge, less the agent radius
    EXPECT_NEAR(from_field.back().z, 18, 0.3f);
    // A target beside the mesh is reached at the mesh's nearest point.
    const std::vector<Vec3> to_field = find_path({2, 0, 2}, {26, 0, 18});
    ASSERT_GE(to_field.size(), 2u);
    EXPECT_NEAR(to_field.back().x, 19.5f, 0.5f);
    // Far away, or well above it (a helicopter in flight), a point is off the mesh.
    EXPECT_TRUE(on_mesh({2, 0, 12}));
    EXPECT_FALSE(on_mesh({2, 0, 30}));
    EXPECT_FALSE(on_mesh({2, 20, 2}));
    EXPECT_TRUE(find_path({2, 0, 30}, {18, 0, 18}).empty());
    EXPECT_TRUE(find_path({2, 20, 2}, {18, 0, 18}).empty());
}

TEST_F(NavigationTest, TheSurfaceTheStartStandsOnIsPreferredToOneItIsOnlyNear) {
    // A quay and, apart from it, a strip of water lanes 8 m away along its side: from the lanes
    // the route keeps to the lanes, though the quay lies within reach of the start as well.
    SceneObject* quay = engine_.create_object("Quay");
    slab(quay, 0, 40, 0, 6);
    quay->add_component<NavMeshSurface>();
    SceneObject* lanes = engine_.create_object("Lanes");
    slab(lanes, 0, 40, 14, 24);
    lanes->add_component<NavMeshSurface>();
    engine_.tick(1.0 / 60);
    const std::vector<Vec3> p = find_path({2, 0, 16}, {38, 0, 16});
    ASSERT_EQ(p.size(), 2u);
    EXPECT_NEAR(p.front().z, 16, 0.3f);
    EXPECT_NEAR(p.back().z, 16, 0.3f);
    // On the quay, the quay.
    EXPECT_NEAR(find_path({2, 0, 3}, {38, 0, 3}).front().z, 3, 0.3f);
}

TEST_F(NavigationTest, AMeshThatCannotBeBuiltIsReportedOnceAndGivesEmptyPaths) {
    const std::size_t from = Console::instance().size();
    SceneObject* empty = engine_.create_object("Nothing");
    auto* s = empty->add_component<NavMeshSurface>();
    SceneObject* steep = engine_.create_object("Cliff");
    SceneObject* wall = engine_.create_object("Wall", steep);
    wall->set_euler_angles({80, 0, 0});
    wall->add_component<physics::BoxCollider>()->size = {10, 0.2f, 10};
    steep->add_component<NavMeshSurface>()->max_slope = 30;
    engine_.tick(1.0 / 60);
    EXPECT_FALSE(s->has_mesh());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(find_path({0, 0, 0}, {1, 0, 1}).empty());
    int reports = 0;
    for (const LogLine& l : Console::instance().lines())
        if (l.text.find("NavMeshSurface on \"Nothing\"") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(Console::instance().contains("NavMeshSurface on \"Cliff\": no walkable area", from));
}

// Recast sizes its grid in int: an area past it (or a point at infinity) is refused with what
// reaches out that far, before Recast sees it; an ordinary one still bakes.
TEST_F(NavigationTest, AnAreaTooLargeForItsCellsIsRefusedBeforeTheBake) {
    struct Case {
        const char* name;
        Vec3 size, position;
        float cell_size;
        const char* message;  // "" when it bakes
    } cases[] = {
        {"a box 3e9 m wide",
         {3e9f, 1, 3e9f},
         {0, 0, 0},
         0.3f,
         "too large for its cell size: 3e+09 by 3e+09 m"},
        {"a box 9e5 m wide",
         {9e5f, 1, 9e5f},
         {0, 0, 0},
         0.3f,
         "too large for its cell size: 9e+05 by 9e+05 m"},
        {"a box at 1e10 m", {10, 1, 10}, {1e10f, 0, 0}, 1, "too large for its cell size: 1e+10 by"},
        {"a box at infinity",
         {10, 1, 10},
         {std::numeric_limits<float>::infinity(), 0, 0},
         1,
         "a point that is not a finite number (from the "},
        {"cells of 1e-30 m",
         {10, 1, 10},
         {0, 0, 0},
         1e-30f,
         "too large for its cell size: 25 by 25 m in 1e-30 m"},
        {"a field of 400 m in 1 m cells", {400, 1, 400}, {0, 0, 0}, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear_memory_cache();
        SceneObject* root = engine_.create_object("Ground");
        slab(root, 0, 20, 0, 20);
        SceneObject* far = engine_.create_object("Far", root);
        far->set_position(c.position);
        far->add_component<physics::BoxCollider>()->size = c.size;
        auto* s = root->add_component<NavMeshSurface>();
        s->cell_size = c.cell_size;
        const std::size_t from = Console::instance().size();
        const std::string why = area_problem(collect_geometry(*s), s->cell_size);
        EXPECT_EQ(s->bake(), why.empty());
        if (*c.message) {
            EXPECT_NE(why.find(c.message), std::string::npos) << why;
            if (c.cell_size >= 0.3f) {
                EXPECT_NE(why.find(" on \"Ground/Far\")"), std::string::npos) << "names what reaches out";
            }
            EXPECT_TRUE(Console::instance().contains("NavMeshSurface on \"Ground\": " + why, from));
        } else {
            EXPECT_EQ(why, "");
        }
        engine_.destroy(root);
        engine_.tick(1.0 / 60);
    }
}

TEST_F(NavigationTest, BakedMeshesComeBackFromMemoryThenFromDisk) {
    NavMeshSurface* s = l_shape();
    EXPECT_FALSE(s->from_cache());
    const int bakes = bake_count();
    const std::uint64_t hash = s->input_hash();
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);

    ASSERT_TRUE(s->bake());  // same input: from memory
    EXPECT_TRUE(s->from_cache());
    clear_memory_cache();
    ASSERT_TRUE(s->bake());  // from disk
    EXPECT_TRUE(s->from_cache());
    EXPECT_EQ(bake_count(), bakes);
    EXPECT_GE(find_path({2, 0, 2}, {18, 0, 18}).size(), 3u);

    // A damaged file is reported and baked again.
    const auto file = std::filesystem::directory_iterator(dir_)->path();
    std::filesystem::resize_file(file, std::filesystem::file_size(file) - 10);
    clear_memory_cache();
    std::size_t from = Console::instance().size();
    ASSERT_TRUE(s->bake());
    EXPECT_FALSE(s->from_cache());
    EXPECT_EQ(bake_count(), bakes + 1);
    EXPECT_TRUE(
        Console::instance().contains("navigation cache " + file.string() + ": damaged; baking again", from));

    // A file whose sum is right but whose tile Detour refuses: reported, baked again, usable.
    {
        std::ifstream in(file, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
        const std::size_t header = 4 + 4 + 8 + 8 + 8;  // magic, version, input hash, size, sum
        ASSERT_GT(bytes.size(), header + 4);
        for (std::size_t i = header; i < header + 4; ++i) bytes[i] ^= 0xff;  // Detour's own magic
        std::uint64_t sum = 1469598103934665603ull;
        for (std::size_t i = header; i < bytes.size(); ++i) sum = (sum ^ bytes[i]) * 1099511628211ull;
        std::memcpy(&bytes[header - 8], &sum, sizeof sum);
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    clear_memory_cache();
    from = Console::instance().size();
    ASSERT_TRUE(s->bake());
    EXPECT_FALSE(s->from_cache());
    EXPECT_EQ(bake_count(), bakes + 2);
    EXPECT_TRUE(Console::instance().contains(
        "navigation cache " + file.string() + ": Detour cannot load it; baking again", from));
    EXPECT_GE(find_path({2, 0, 2}, {18, 0, 18}).size(), 3u);

    // Other input, other hash.
    s->agent_radius = 1;
    s->bake();
    EXPECT_NE(s->input_hash(), hash);
}

}  // namespace
