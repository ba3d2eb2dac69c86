// The navigation meshes the build bakes are the ones the game asks for: the gameplay scene's
// world, once in play, takes its meshes from the shipped folder and bakes nothing.

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/navigation/Navigation.h"
#include "support/CareerStart.h"

TEST(ShippedNavigation, TheGameplayWorldBakesNothingOnItsFirstLoad) {
    testsupport::start_career_level_one();
    ASSERT_FALSE(navigation::shipped_dir().empty());
    ASSERT_TRUE(std::filesystem::exists(navigation::shipped_dir() + "/index.txt"))
        << "the build bakes them (herdhauler bake-navmesh)";
    navigation::clear_memory_cache();
    const int bakes = navigation::bake_count();
    const std::size_t from = engine::Console::instance().size();
    engine::Engine e(HH_ASSETS_DIR);
    e.load_scene("Gameplay");
    e.tick(1.0 / 60);
    ASSERT_EQ(e.scene_name(), "Gameplay");
    // From the depot to the sheep farm, along the roads.
    EXPECT_GE(navigation::find_path({5, 0, 2}, {-84, 0, 62}).size(), 3u);
    for (int i = 0; i < 120; ++i) e.tick(1.0 / 60);
    EXPECT_EQ(navigation::bake_count(), bakes);
    EXPECT_FALSE(engine::Console::instance().contains("NavMeshSurface", from));
}
