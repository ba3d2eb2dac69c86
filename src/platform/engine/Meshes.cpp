/*
 * Builds the built-in shapes in code and gathers them, with the named sprites, in one table. The
 * solid and flat shapes all come down to face(), which gives each triangle its own vertices; round
 * ones first describe a profile that lathe() turns about the y axis. Corner order decides where a
 * normal points, so callers list corners such that cross(b - a, c - a) points outward. The grid
 * differs: its cells share vertices, and its normals are computed once the triangles are in place.
 */
#include "platform/engine/Meshes.h"

#include <cmath>
#include <string>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// Adds a triangle with its own three vertices and its face normal (flat shading).
void face(Mesh& m, Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 n = cross(b - a, c - a).normalized();
    // Taken before the pushes, so it is the index of the new triangle's first vertex.
    const int i = static_cast<int>(m.vertices.size());
    for (const Vec3& v : {a, b, c}) {
        m.vertices.push_back(v);
        m.normals.push_back(n);
    }
    m.triangles.insert(m.triangles.end(), {i, i + 1, i + 2});
}

// Splits along the a-c diagonal. The corners must follow the outline in order and lie in one
// plane, or the halves get different normals.
void quad(Mesh& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
    face(m, a, b, c);
    face(m, a, c, d);
}

std::shared_ptr<Mesh> box() {
    auto m = std::make_shared<Mesh>();
    const float h = 0.5f;
    // Takes signs, not lengths: p(1, -1, 1) is (0.5, -0.5, 0.5).
    auto p = [h](int x, int y, int z) { return Vec3{x * h, y * h, z * h}; };
    quad(*m, p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1));      // +z
    quad(*m, p(1, -1, -1), p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1));  // -z
    quad(*m, p(1, -1, 1), p(1, -1, -1), p(1, 1, -1), p(1, 1, 1));      // +x
    quad(*m, p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1));  // -x
    quad(*m, p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), p(-1, 1, -1));      // +y
    quad(*m, p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1));  // -y
    return m;
}

std::shared_ptr<Mesh> wedge() {
    auto m = std::make_shared<Mesh>();
    const Vec3 a{-0.5f, -0.5f, -0.5f}, b{0.5f, -0.5f, -0.5f}, c{0.5f, -0.5f, 0.5f}, d{-0.5f, -0.5f, 0.5f};
    const Vec3 e{0.5f, 0.5f, 0.5f}, f{-0.5f, 0.5f, 0.5f};
    quad(*m, a, b, c, d);  // bottom (faces down: wound for -y)
    quad(*m, d, c, e, f);  // back wall at +z
    quad(*m, a, f, e, b);  // slope
    face(*m, b, e, c);     // +x side
    face(*m, a, d, f);     // -x side
    return m;
}

// Angle 0 lies on +z and grows towards +x; the corner order in lathe() relies on this direction to
// face outward.
Vec3 on_ring(float angle, float radius, float y) {
    return {std::sin(angle) * radius, y, std::cos(angle) * radius};
}

// A surface of revolution from a profile of (radius, height) points, bottom to top.
std::shared_ptr<Mesh> lathe(const std::vector<Vec2>& profile, int sides) {
    auto m = std::make_shared<Mesh>();
    for (int s = 0; s < sides; ++s) {
        const float a0 = 2 * kPi * s / sides, a1 = 2 * kPi * (s + 1) / sides;
        for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
            const Vec2 p = profile[k], q = profile[k + 1];
            const Vec3 v00 = on_ring(a0, p.x, p.y), v01 = on_ring(a1, p.x, p.y);
            const Vec3 v10 = on_ring(a0, q.x, q.y), v11 = on_ring(a1, q.x, q.y);
            // On the axis a ring shrinks to a point, so the strip there is one triangle, and two
            // axis points in a row add nothing. The tolerance is needed because the cosine at a
            // sphere's poles rounds to a tiny number instead of exactly zero.
            if (p.x > 1e-5f && q.x > 1e-5f)
                quad(*m, v00, v01, v11, v10);
            else if (p.x > 1e-5f)
                face(*m, v00, v01, v10);
            else if (q.x > 1e-5f)
                face(*m, v00, v11, v10);
        }
    }
    return m;
}

// Adds an axis point at each end, from which lathe() makes the closing discs. The side must hold
// at least one point.
std::vector<Vec2> capped(std::vector<Vec2> side) {
    std::vector<Vec2> out{{0, side.front().y}};
    out.insert(out.end(), side.begin(), side.end());
    out.push_back({0, side.back().y});
    return out;
}

// Sweeps from the bottom pole to the top one, moving the halves apart by half_straight. For the
// capsule (0.25, 0.25, 8 rings), ring 4 gives (0.25, 0) and (0.25, 0.25) is added after it; the
// last loop then lowers the first to (0.25, -0.25), which leaves the straight wall between them.
// Only an even ring count has this middle ring.
std::shared_ptr<Mesh> sphere_like(float half_straight, float radius, int rings, int sides) {
    std::vector<Vec2> profile;
    for (int r = 0; r <= rings; ++r) {
        const float t = -kPi / 2 + kPi * r / rings;
        const float y = std::sin(t) * radius + (t < 0 ? -half_straight : t > 0 ? half_straight : 0);
        profile.push_back({std::cos(t) * radius, y});
        if (half_straight > 0 && r * 2 == rings) profile.push_back({radius, half_straight});
    }
    if (half_straight > 0)
        for (Vec2& p : profile)
            if (p.y == 0) p.y = -half_straight;
    return lathe(profile, sides);
}

}  // namespace

std::shared_ptr<Mesh> make_builtin_mesh(std::string_view name) {
    std::shared_ptr<Mesh> m;
    if (name == "Box") m = box();
    if (name == "Wedge") m = wedge();
    if (name == "Sphere") m = sphere_like(0, 0.5f, 8, 14);
    if (name == "Capsule") m = sphere_like(0.25f, 0.25f, 8, 12);
    if (name == "Cylinder") m = lathe(capped({{0.5f, -0.5f}, {0.5f, 0.5f}}), 16);
    // The profile starts on the axis, so the base disc comes with it and capped() is not needed.
    if (name == "Cone") m = lathe({{0, -0.5f}, {0.5f, -0.5f}, {0, 0.5f}}, 16);
    if (name == "Plane") {
        m = std::make_shared<Mesh>();
        quad(*m, {-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f});
    }
    if (name == "Quad") {
        m = std::make_shared<Mesh>();
        quad(*m, {-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0});
    }
    if (m) m->name = std::string(name);
    return m;
}

std::shared_ptr<Mesh> make_grid_mesh(int cells, float size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Grid";
    // At least one cell, which also keeps the division below from dividing by zero.
    cells = cells < 1 ? 1 : cells;
    const float step = size / cells, o = -size / 2;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) m->vertices.push_back({o + x * step, 0, o + z * step});
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            // The same corner in this row and the next: with 2 cells, x = 0 and z = 1 give i = 3
            // and j = 6, so the triangles are 3, 6, 4 and 4, 6, 7, both facing up.
            const int i = z * (cells + 1) + x, j = i + cells + 1;
            m->triangles.insert(m->triangles.end(), {i, j, i + 1, i + 1, j, j + 1});
        }
    m->recalculate_normals();
    return m;
}

// Built on the first call and kept for the run, so its users share these meshes. Code that wants
// to edit a shape gets a separate one from make_builtin_mesh().
const AssetTable& builtin_assets() {
    static const AssetTable table = [] {
        AssetTable t;
        for (const char* n : {"Box", "Sphere", "Cylinder", "Capsule", "Cone", "Wedge", "Plane", "Quad"})
            t.add(make_builtin_mesh(n));
        for (const char* n :
             {"circle",    "coin",  "gem",    "lock",       "play",        "pause",  "settings", "sound_on",
              "sound_off", "wheel", "arrows", "arrow_left", "arrow_right", "tilt",   "back",     "close",
              "star",      "cross", "house",  "barn",       "anchor",      "helipad"}) {
            auto s = std::make_shared<Sprite>();
            s->name = n;
            s->file = std::string("builtin:") + n;
            t.add(s);
        }
        return t;
    }();
    return table;
}

}  // namespace engine
