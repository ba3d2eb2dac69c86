/*
 * Checks particle emission, the quality levels, and the winding and edit counting of built-in
 * meshes. Tests that need a scene build their own Engine, add a component to a new object and read
 * its state back after time moves or an edit. The quality level is static state shared by the
 * process, so its test restores the level it found.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Meshes.h"
#include "platform/engine/Rendering.h"
#include "support/Advance.h"

namespace {

using namespace engine;
using testsupport::advance;

TEST(ParticleSystem, EmitsAtItsRateAndParticlesDieAtTheEndOfTheirLife) {
    Engine e;
    auto* ps = e.create_object("Dust")->add_component<ParticleSystem>();
    ps->rate = 30;
    ps->lifetime = 1;
    ps->max_particles = 1000;
    advance(e, 0.5);  // half a second
    // 30 a second for 0.5 s makes 15; the margin of 1 allows for how the steps fall.
    EXPECT_NEAR(static_cast<double>(ps->particles().size()), 15, 1);
    ps->stop();
    advance(e, 1.5);  // longer than the longest life (1.2 s)
    EXPECT_TRUE(ps->particles().empty());

    ps->emit(5);
    EXPECT_EQ(ps->particles().size(), 5u);
    ps->max_particles = 6;
    // 5 alive plus 5 asked for would be 10, so this burst may add just 1.
    ps->emit(5);
    EXPECT_EQ(ps->particles().size(), 6u) << "never more than max_particles";

    // Frozen time freezes the particles.
    e.set_time_scale(0);
    e.tick(1.0 / 60);
    const Vec3 p = ps->particles()[0].position;
    e.tick(1.0 / 60);
    EXPECT_EQ(ps->particles()[0].position, p);
}

TEST(QualitySettings, LevelsStayInTheListAndLowIsCheaperThanHigh) {
    const int before = QualitySettings::level();
    QualitySettings::set_level(9);
    // 9 is held to the last index, so levels run from 0 to 5.
    EXPECT_EQ(QualitySettings::level(), 5);
    QualitySettings::set_level(-2);
    EXPECT_EQ(QualitySettings::level(), 0);
    const QualityLevel &low = QualitySettings::at(1), &medium = QualitySettings::at(3),
                       &high = QualitySettings::at(4);
    EXPECT_LT(low.shadow_resolution, high.shadow_resolution);
    EXPECT_LT(low.shadow_distance, medium.shadow_distance);
    EXPECT_LT(medium.msaa, high.msaa);
    EXPECT_LT(low.render_scale, medium.render_scale);
    QualitySettings::set_level(before);
}

// The renderer's extra shapes are closed and face outwards, like the primitives.
TEST(Meshes, RendererShapesFaceOutwards) {
    for (const char* name : {"Box", "Sphere", "Cylinder", "Capsule", "Cone", "Wedge"}) {
        SCOPED_TRACE(name);
        auto m = make_builtin_mesh(name);
        ASSERT_TRUE(m);
        for (std::size_t t = 0; t + 2 < m->triangles.size(); t += 3) {
            const Vec3 a = m->vertices[m->triangles[t]], b = m->vertices[m->triangles[t + 1]],
                       c = m->vertices[m->triangles[t + 2]];
            const Vec3 face = cross(b - a, c - a);
            // A triangle with almost no area has no direction to check.
            if (face.length() < 1e-7f) continue;
            // The cross product follows the winding, so a positive dot means the face looks away
            // from the inner point. Measured from the origin, a face whose plane passes through it
            // would give 0 and fail.
            EXPECT_GT(dot(face, (a + b + c) / 3 - Vec3{0, -0.05f, 0.05f}), 0) << "triangle " << t / 3;
        }
    }
    EXPECT_TRUE(builtin_assets().find_as<Mesh>("Capsule"));
    EXPECT_TRUE(builtin_assets().find_as<Sprite>("coin"));
    EXPECT_FALSE(make_builtin_mesh("Teapot"));
}

TEST(Meshes, EditingAFiltersMeshCountsARevision) {
    Engine e;
    auto* f = e.create_object("Sea")->add_component<MeshFilter>();
    f->shared_mesh = make_grid_mesh(4, 10);
    // 4 cells a side need 5 x 5 vertices.
    EXPECT_EQ(f->shared_mesh->vertices.size(), 25u);
    const auto before = f->shared_mesh->revision;
    f->mesh().vertices[0].y = 1;
    EXPECT_GT(f->shared_mesh->revision, before);
}

}  // namespace
