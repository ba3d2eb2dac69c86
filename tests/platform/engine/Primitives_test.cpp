#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Primitives.h"
#include "platform/engine/SceneLoader.h"

using namespace engine;

namespace {

// Every face of a closed convex mesh centred on the origin faces away from the centre; a face
// wound the wrong way is drawn inside out.
TEST(Primitives, FacesPointOutwardAndEveryMeshFitsItsUnitBox) {
    for (const char* name : {"Cube", "Wedge", "Cylinder", "Cone", "Sphere", "Plane"}) {
        SCOPED_TRACE(name);
        auto mesh = builtin_assets().find_as<Mesh>(name);
        ASSERT_NE(mesh, nullptr);
        ASSERT_FALSE(mesh->triangles.empty());
        ASSERT_EQ(mesh->normals.size(), mesh->vertices.size());
        for (std::size_t t = 0; t + 2 < mesh->triangles.size(); t += 3) {
            const Vec3 a = mesh->vertices[mesh->triangles[t]], b = mesh->vertices[mesh->triangles[t + 1]],
                       c = mesh->vertices[mesh->triangles[t + 2]];
            const Vec3 face = cross(b - a, c - a);
            ASSERT_GT(face.length(), 1e-6f) << "degenerate triangle " << t / 3;
            const Vec3 centre = (a + b + c) / 3;
            // The wedge's slope and the plane pass near the origin: test them against a point inside.
            const Vec3 inside = std::string(name) == "Plane" ? Vec3{0, -1, 0} : Vec3{0, -0.1f, -0.1f};
            EXPECT_GT(dot(face, centre - inside), 0) << "triangle " << t / 3 << " faces inward";
            // Flat shading: the three corners carry the face's own normal.
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(dot(mesh->normals[mesh->triangles[t + k]], face.normalized()), 1, 1e-4);
        }
        for (const Vec3& v : mesh->vertices) {
            EXPECT_LE(std::abs(v.x), 0.5f + 1e-5f);
            EXPECT_LE(std::abs(v.y), 0.5f + 1e-5f);
            EXPECT_LE(std::abs(v.z), 0.5f + 1e-5f);
        }
    }
}

TEST(Primitives, SceneAssetsFallBackToTheEngineMeshes) {
    const AssetTable& common = common_assets("/nonexistent-assets-folder");
    EXPECT_EQ(common.find_as<Mesh>("Cube"), builtin_assets().find_as<Mesh>("Cube"));
    EXPECT_EQ(common.find_as<Mesh>("NoSuchMesh"), nullptr);
}

}  // namespace
