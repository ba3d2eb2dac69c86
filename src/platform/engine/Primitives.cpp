/*
 * Generates six meshes in code and hands them out through one table. Each shape function feeds
 * corner positions to its own MeshBuilder, which appends triangles and computes normals in
 * finish(); the round shapes take their corners from ring(). The first builtin_assets() call runs
 * all six functions, and later calls return the same table.
 */
#include "platform/engine/Primitives.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace engine {

namespace {

constexpr int kSides = 12;
constexpr int kBands = 6;

// Every face gets its own vertices so normals stay flat.
class MeshBuilder {
public:
    void triangle(const Vec3& a, const Vec3& b, const Vec3& c) {
        // Taken before the insert, so the indices name the three vertices about to be added: the
        // second triangle gets 3, 4, 5.
        const int base = static_cast<int>(mesh_->vertices.size());
        mesh_->vertices.insert(mesh_->vertices.end(), {a, b, c});
        mesh_->triangles.insert(mesh_->triangles.end(), {base, base + 1, base + 2});
    }
    // Corners in counter-clockwise order seen from outside.
    void quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    // Call last and once: the mesh is moved out, which leaves mesh_ null for any later triangle().
    std::shared_ptr<Mesh> finish(std::string name) {
        mesh_->name = std::move(name);
        mesh_->recalculate_normals();
        return std::move(mesh_);
    }

private:
    std::shared_ptr<Mesh> mesh_ = std::make_shared<Mesh>();
};

// Rising i turns from +x towards +z, clockwise seen from above. With 12 sides, i = 3 gives (0, y,
// radius) and i = kSides returns to the i = 0 point, both up to rounding, so callers can pass i +
// 1 without wrapping.
Vec3 ring(float radius, float y, int i) {
    const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / kSides;
    return {radius * std::cos(a), y, radius * std::sin(a)};
}

std::shared_ptr<Mesh> cube() {
    MeshBuilder m;
    const float h = 0.5f;
    m.quad({-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h});      // front +z
    m.quad({h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h});  // back -z
    m.quad({h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h});      // right +x
    m.quad({-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h});  // left -x
    m.quad({-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h});      // top
    m.quad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // bottom
    return m.finish("Cube");
}

std::shared_ptr<Mesh> wedge() {
    MeshBuilder m;
    const float h = 0.5f;
    m.quad({h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h});  // back
    m.quad({-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h});  // bottom
    m.quad({-h, -h, h}, {h, -h, h}, {h, h, -h}, {-h, h, -h});    // slope
    m.triangle({h, -h, h}, {h, -h, -h}, {h, h, -h});             // right
    m.triangle({-h, -h, -h}, {-h, -h, h}, {-h, h, -h});          // left
    return m.finish("Wedge");
}

std::shared_ptr<Mesh> cylinder() {
    MeshBuilder m;
    const Vec3 top{0, 0.5f, 0}, bottom{0, -0.5f, 0};
    for (int i = 0; i < kSides; ++i) {
        const Vec3 b0 = ring(0.5f, -0.5f, i), b1 = ring(0.5f, -0.5f, i + 1);
        const Vec3 t0 = ring(0.5f, 0.5f, i), t1 = ring(0.5f, 0.5f, i + 1);
        m.quad(b1, b0, t0, t1);
        // The top cap takes t1 before t0 to be counter-clockwise from above; the bottom cap is
        // seen from below, so b0 comes first.
        m.triangle(top, t1, t0);
        m.triangle(bottom, b0, b1);
    }
    return m.finish("Cylinder");
}

std::shared_ptr<Mesh> cone() {
    MeshBuilder m;
    const Vec3 apex{0, 0.5f, 0}, bottom{0, -0.5f, 0};
    for (int i = 0; i < kSides; ++i) {
        const Vec3 b0 = ring(0.5f, -0.5f, i), b1 = ring(0.5f, -0.5f, i + 1);
        m.triangle(b1, b0, apex);
        m.triangle(bottom, b0, b1);
    }
    return m.finish("Cone");
}

std::shared_ptr<Mesh> sphere() {
    MeshBuilder m;
    auto point = [](int band, int side) {
        // Band 0 is the top pole and band kBands the bottom one; band 1 lies at 30 degrees, with
        // radius 0.25 and y about 0.433.
        const float polar = std::numbers::pi_v<float> * static_cast<float>(band) / kBands;
        const Vec3 r = ring(0.5f * std::sin(polar), 0.5f * std::cos(polar), side);
        return r;
    };
    for (int b = 0; b < kBands; ++b)
        for (int s = 0; s < kSides; ++s) {
            const Vec3 a = point(b, s), c = point(b + 1, s), d = point(b + 1, s + 1), e = point(b, s + 1);
            // At a pole one edge of the quad shrinks to a point: a and e meet in the first band, c
            // and d in the last. One triangle covers the face there, and a quad would add a
            // zero-area one.
            if (b == 0)
                m.triangle(a, d, c);
            else if (b == kBands - 1)
                m.triangle(a, e, c);
            else
                m.quad(a, e, d, c);
        }
    return m.finish("Sphere");
}

std::shared_ptr<Mesh> plane() {
    MeshBuilder m;
    const float h = 0.5f;
    m.quad({-h, 0, h}, {h, 0, h}, {h, 0, -h}, {-h, 0, -h});
    return m.finish("Plane");
}

}  // namespace

const AssetTable& builtin_assets() {
    static const AssetTable table = [] {
        AssetTable t;
        for (auto mesh : {cube(), wedge(), cylinder(), cone(), sphere(), plane()}) t.add(mesh);
        return t;
    }();
    return table;
}

}  // namespace engine
