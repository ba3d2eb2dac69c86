#pragma once
// The sea surface's per-frame arithmetic over flat arrays (one array per coordinate), so the
// compiler can work on several vertices at once. Used by GenerateWaves; the results equal the
// per-vertex form (world transform, Waves::GetWaveYPos, transform back, the mesh's normal pass)
// to within float rounding.

#include <cstddef>
#include <vector>

#include "missions/Waves.h"
#include "platform/engine/Math.h"

namespace sea_kernel {

// One frame's constants: the object's local-to-world transform and the wave's time terms.
struct FrameSetup {
    float world[12];    // rows of a 3x4 matrix: world = M * local + t
    engine::Vec3 lift;  // local-space offset of one metre of world height
    Waves::Frame waves;
    float scale, inverse_wave_distance, noise_walk, noise_strength;
};

FrameSetup setup(const engine::Vec3& position, const engine::Quat& rotation, const engine::Vec3& scale,
                 const Waves& waves, double time);

// Arrays of one coordinate each, with room after the last point for whole vector steps.
struct Points {
    static constexpr std::size_t kPadding = 16;
    std::vector<float> x, y, z;
    void resize(std::size_t n) {
        count = n;
        for (auto* a : {&x, &y, &z}) a->assign(n + kPadding, 0.0f);
    }
    std::size_t size() const { return count; }

private:
    std::size_t count = 0;
};

// Displaced local vertices of `rest` into `out` (same size).
void displace(const FrameSetup& f, const Points& rest, Points& out);

// The points as vertices, into two arrays of p.size() each (which must not overlap).
void store_vertices(const Points& p, engine::Vec3* first, engine::Vec3* second);

// sin(x) to within about 1e-7 for |x| below 1e5; branch-free.
float sine(float x);

// A regular grid's layout, when a mesh's triangles are exactly the two-per-cell pattern
// (a, a + columns, a + 1), (a + 1, a + columns, a + columns + 1) row after row.
struct Grid {
    int columns = 0, rows = 0;
    bool valid() const { return columns > 1 && rows > 1; }
};
Grid detect_grid(const std::vector<int>& triangles, std::size_t vertex_count);

// Smooth normals (normalised sums of the face normals around each vertex) of a grid mesh.
class GridNormals {
public:
    void compute(const Grid& grid, const Points& v, std::vector<engine::Vec3>& normals);

private:
    std::vector<float> faces_;  // two rows of face normals and a row of zeros
};

}  // namespace sea_kernel
