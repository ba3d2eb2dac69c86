#pragma once
// A flat square grid of `cells` x `cells` quads, `size` metres across, centred on the origin.

#include <memory>

#include "platform/engine/Assets.h"

inline std::shared_ptr<engine::Mesh> sea_grid(int cells, float size) {
    auto mesh = std::make_shared<engine::Mesh>();
    const int n = cells + 1;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            mesh->vertices.push_back({size * (float(x) / cells - 0.5f), 0, size * (float(z) / cells - 0.5f)});
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            const int a = z * n + x, b = a + 1, c = a + n, d = c + 1;
            mesh->triangles.insert(mesh->triangles.end(), {a, c, b, b, c, d});
        }
    mesh->recalculate_normals();
    return mesh;
}
