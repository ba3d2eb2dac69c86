#include <cmath>

#include "MissionsFixture.h"
#include "missions/GenerateWaves.h"
#include "missions/SeaGrid.h"
#include "missions/Waves.h"
#include "platform/engine/Meshes.h"
#include "platform/engine/Rendering.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle_kit/Craft.h"

using engine::Vec3;

namespace {

class WavesTest : public MissionsTest {
protected:
    // The tag matters as much as the component: GenerateWaves finds its Waves through an object
    // tagged "GameController", and without one it logs an error and leaves the mesh alone.
    Waves* add_waves() {
        engine::SceneObject* gc = make("GameController");
        gc->set_tag("GameController");
        return gc->add_component<Waves>();
    }
    // A sea object under a moved, turned parent, so both transforms matter.
    engine::SceneObject* add_sea(int cells, float size) {
        engine::SceneObject* holder = make("SeaHolder");
        holder->set_local_position({40, -2, 15});
        holder->set_euler_angles({0, 30, 0});
        engine::SceneObject* sea = make("Sea", holder);
        sea->set_local_position({3, 0, -7});
        sea->set_local_rotation(engine::Quat::from_euler({0, 45, 0}));
        sea->set_local_scale({2, 1, 3});
        sea->add_component<engine::MeshFilter>()->shared_mesh = engine::make_grid_mesh(cells, size);
        return sea;
    }
};

TEST_F(WavesTest, WithoutNoiseTheSurfaceIsASineSwellTravellingAlongZ) {
    Waves* waves = add_waves();
    waves->noiseStrength = 0;
    waves->scale = 0.5f;
    waves->speed = 2;
    waves->waveDistance = 3;
    run(90);
    const double t = engine().time();
    for (float z : {-10.0f, 0.0f, 2.5f, 7.0f})
        for (float x : {-5.0f, 0.0f, 13.0f}) {
            // The swell is scale * sin((time * speed + z) / waveDistance). After 90 frames the
            // time is 1.5 s, so at z = 0 this is 0.5 * sin(1), about 0.42. x takes no part, which
            // is why several x values share one expected height.
            const float expected = 0.5f * std::sin((float(t) * 2 + z) / 3);
            EXPECT_FLOAT_EQ(waves->GetWaveYPos(x, z), expected) << x << ", " << z;
        }
    // The crest moves by speed * dt along -z: the height at z now is the height at z + 2 s*2 later.
    const float now = waves->GetWaveYPos(0, 4);
    // 120 frames are 2 s, which at speed 2 shift the phase by 4 m: z = 4 at 1.5 s and z = 0 at 3.5
    // s both give sin(7 / 3).
    run(120);
    EXPECT_NEAR(waves->GetWaveYPos(0, 0), now, 1e-4f);
}

TEST_F(WavesTest, PerlinRippleStaysWithinZeroToOneAndVaries) {
    float lo = 1, hi = 0, sum = 0;
    int count = 0;
    // The uneven steps keep the samples from landing at the same place in each noise cell, and
    // give about ten thousand of them for the mean.
    for (float y = -20; y < 20; y += 0.37f)
        for (float x = -20; x < 20; x += 0.41f) {
            const float v = Waves::perlin_noise(x, y);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            sum += v;
            ++count;
        }
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    // A constant 0.5 would pass the bounds and the mean, so the spread is checked too.
    EXPECT_GT(hi - lo, 0.5f);
    EXPECT_NEAR(sum / count, 0.5f, 0.05f);
    // Perlin noise has no ripple at whole-number coordinates, which leaves the middle of the
    // range, for negative values as well.
    EXPECT_FLOAT_EQ(Waves::perlin_noise(3, -7), 0.5f);
    // Continuous: a small step changes the value a little.
    EXPECT_NEAR(Waves::perlin_noise(1.3f, 2.6f), Waves::perlin_noise(1.301f, 2.6f), 0.01f);
}

TEST_F(WavesTest, SeaMeshHeightsFollowTheWaveFunctionWithoutAccumulating) {
    Waves* waves = add_waves();
    waves->scale = 0.8f;
    waves->noiseStrength = 0.6f;
    engine::SceneObject* sea = add_sea(16, 40);
    auto* generate = sea->add_component<GenerateWaves>();
    const std::vector<Vec3> original = engine::make_grid_mesh(16, 40)->vertices;
    for (int frames : {30, 200}) {
        run(frames);
        // Read as the renderer reads it.
        const engine::Mesh& mesh = *sea->get_component<engine::MeshFilter>()->current_mesh();
        ASSERT_EQ(mesh.vertices.size(), original.size());
        const double t = engine().time();
        for (std::size_t i = 0; i < original.size(); i += 7) {
            const Vec3 rest = sea->transform_point(original[i]);
            const Vec3 moved = sea->transform_point(mesh.vertices[i]);
            const float h = waves->height(waves->frame_at(t), rest.x, rest.z);
            EXPECT_NEAR(moved.x, rest.x, 1e-3f);
            EXPECT_NEAR(moved.z, rest.z, 1e-3f);
            EXPECT_NEAR(moved.y, rest.y + h, 1e-3f) << "vertex " << i << " after " << frames;
            EXPECT_NEAR(h, waves->GetWaveYPos(rest.x, rest.z), 1e-6f);
        }
        engine::Mesh expected = mesh;
        expected.recalculate_normals();
        for (std::size_t i = 0; i < mesh.normals.size(); ++i)
            EXPECT_LT((mesh.normals[i] - expected.normals[i]).length(), 1e-5f) << "normal " << i;
    }
    // The template mesh is untouched: the sea moved its own copy.
    EXPECT_EQ(generate->originalVertices, original);
}

TEST_F(WavesTest, TheSurfaceIsMadeWhenTheMeshIsReadAndNotInFramesNobodyReads) {
    Waves* waves = add_waves();
    waves->scale = 0.8f;
    engine::SceneObject* sea = add_sea(8, 20);
    auto* generate = sea->add_component<GenerateWaves>();
    auto* filter = sea->get_component<engine::MeshFilter>();
    run(10);
    // Ten frames without a reader: the mesh is still the flat grid, its revision unchanged.
    const std::uint64_t revision = filter->shared_mesh->revision;
    EXPECT_EQ(filter->shared_mesh->vertices, generate->originalVertices);
    run(5);
    EXPECT_EQ(filter->shared_mesh->revision, revision);
    EXPECT_TRUE(filter->stale());
    // The first read makes this frame's surface; a second read in the same frame does no work.
    const double t = engine().time();
    const engine::Mesh& mesh = *filter->current_mesh();
    EXPECT_GT(mesh.revision, revision);
    const Vec3 rest = sea->transform_point(generate->originalVertices[40]);
    EXPECT_NEAR(sea->transform_point(mesh.vertices[40]).y,
                rest.y + waves->height(waves->frame_at(t), rest.x, rest.z), 1e-3f);
    EXPECT_EQ(generate->newVertices, mesh.vertices);
    const std::uint64_t read = mesh.revision;
    filter->current_mesh();
    EXPECT_EQ(mesh.revision, read);
    // Once the sea is gone the mesh keeps its last surface and reading it does nothing.
    engine().destroy(generate);
    run(3);
    EXPECT_EQ(filter->current_mesh()->revision, read);
    // A sea whose mesh filter is gone stays still, read or moved by hand.
    engine::SceneObject* other = add_sea(4, 8);
    auto* orphan = other->add_component<GenerateWaves>();
    run(2);
    engine().destroy(other->get_component<engine::MeshFilter>());
    run(2);
    orphan->moveSea();
    EXPECT_TRUE(orphan->newVertices == orphan->originalVertices);
    // A filter given another mesh after the start: the sea goes on moving the copy it took (kept
    // alive for it), never the new mesh nor freed memory (the address sanitizer run checks).
    engine::SceneObject* swapped = add_sea(4, 8);
    auto* swapped_sea = swapped->add_component<GenerateWaves>();
    run(2);
    auto* swapped_filter = swapped->get_component<engine::MeshFilter>();
    swapped_filter->shared_mesh = engine::make_grid_mesh(4, 8);
    const std::vector<Vec3> fresh = swapped_filter->shared_mesh->vertices;
    run(2);
    swapped_sea->moveSea();
    EXPECT_EQ(swapped_filter->shared_mesh->vertices, fresh);
}

TEST_F(WavesTest, NormalsMatchTheMeshPassOnGridsOfAnySizeAndOnOtherMeshes) {
    Waves* waves = add_waves();
    waves->scale = 1.5f;
    // 3 x 5 cells, 9 x 9 cells (rows not a multiple of the vector width), and a grid whose
    // first triangle is wound the other way (no longer the grid pattern).
    for (int variant = 0; variant < 3; ++variant) {
        auto mesh =
            variant == 1 ? engine::make_grid_mesh(8, 12) : engine::make_grid_mesh(variant == 0 ? 3 : 5, 10);
        if (variant == 2) std::swap(mesh->triangles[1], mesh->triangles[2]);
        engine::SceneObject* sea = add_sea(1, 1);
        sea->get_component<engine::MeshFilter>()->shared_mesh = mesh;
        sea->add_component<GenerateWaves>();
        run(20);
        const engine::Mesh& moved = *sea->get_component<engine::MeshFilter>()->current_mesh();
        engine::Mesh expected = moved;
        expected.recalculate_normals();
        for (std::size_t i = 0; i < moved.normals.size(); ++i)
            EXPECT_LT((moved.normals[i] - expected.normals[i]).length(), 1e-5f)
                << "variant " << variant << " normal " << i;
    }
}

TEST_F(WavesTest, BoatFloatsOnTheSameSurfaceTheSeaShows) {
    Waves* waves = add_waves();
    waves->scale = 0.4f;
    waves->speed = 0.5f;
    waves->waveDistance = 6;
    waves->noiseStrength = 0.2f;
    engine::SceneObject* sea = make("Sea");
    // The height of 2 lets the test tell the sea object's own height apart from the waves on top
    // of it.
    sea->set_position({0, 2, 0});
    sea->add_component<engine::MeshFilter>();
    sea->add_component<SeaGrid>()->cells = 32;
    sea->add_component<GenerateWaves>();
    engine::SceneObject* boat = make("Boat");
    boat->set_position({3, 4, 7});
    auto* body = boat->add_component<physics::PhysicsBody>();
    body->mass = 800;
    boat->add_component<physics::BoxCollider>()->size = {2, 1, 4};
    auto* hull = boat->add_component<vehicle_kit::BoatController>();
    run(1);
    // The kit's water is the sea object's height plus the waves.
    const double t = engine().time();
    EXPECT_FLOAT_EQ(vehicle_kit::water_height(10, -4, t), 2 + waves->height(waves->frame_at(t), 10, -4));
    // Gives the boat, which starts at a height of 4, time to drop and settle before it is sampled.
    run_for(15);
    for (int sample = 0; sample < 5; ++sample) {
        // The swell's phase moves by only 0.5 / 6 radians a second, so the surface changes slowly
        // enough for the boat to stay within the tolerance.
        run_for(0.7);
        const Vec3 p = boat->position();
        // At rest the float points sit 1 / buoyancy below the surface.
        const float surface = 2 + waves->GetWaveYPos(p.x, p.z);
        EXPECT_NEAR(p.y, surface - 1 / hull->buoyancy, 0.25f) << "sample " << sample;
    }
    // Waves still exists on its controller, yet the water height goes back to 0: the water belongs
    // to the sea object, not to the wave function.
    engine().destroy(sea);
    run(1);
    EXPECT_FLOAT_EQ(vehicle_kit::water_height(10, -4, engine().time()), 0);
}

TEST_F(WavesTest, SeaWithoutMeshOrWavesReportsOnceAndStaysStill) {
    engine::SceneObject* bare = make("BareSea");
    bare->add_component<GenerateWaves>();
    engine::SceneObject* sea = add_sea(2, 4);
    sea->add_component<GenerateWaves>();
    run(5);
    EXPECT_EQ(log_count("GenerateWaves: no MeshFilter on \"BareSea\""), 1u);
    EXPECT_EQ(log_count("no Waves on an object tagged \"GameController\""), 2u);
    EXPECT_EQ(sea->get_component<engine::MeshFilter>()->current_mesh()->vertices,
              engine::make_grid_mesh(2, 4)->vertices);
}

}  // namespace
