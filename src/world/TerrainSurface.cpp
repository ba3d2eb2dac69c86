/*
 * Turns a grid of heights into meshes in two passes. The first walks the cells, sorts their
 * triangles by chunk and kind into `parts` and appends the corners to that mesh; the second hands
 * each mesh to an existing child found by name. A chunk and kind without a drawn triangle gets no
 * entry, so no child is looked for or reported.
 */
#include "world/TerrainSurface.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/physics/Physics.h"

namespace world {

void TerrainSurface::on_create() {
    const auto* hf = object().get_component<physics::HeightfieldCollider>();
    const std::string where = "TerrainSurface on \"" + object().path() + "\": ";
    if (!hf || hf->columns < 2 || hf->rows < 2 || int(hf->heights.size()) != hf->columns * hf->rows ||
        hf->cell_size <= 0) {
        engine::log_error(where + "needs a HeightfieldCollider with columns × rows heights; nothing drawn");
        return;
    }
    if (materials.empty()) {
        engine::log_error(where + "has no materials; nothing drawn");
        return;
    }
    const int cells_x = hf->columns - 1, cells_z = hf->rows - 1;
    // Heights sit on corners, so 3 × 3 of them make 2 × 2 cells and 8 triangles.
    const std::size_t triangles = std::size_t(cells_x) * std::size_t(cells_z) * 2;
    bool use_kinds = !kinds.empty();
    if (use_kinds && kinds.size() != triangles) {
        engine::log_error(where + "kinds has " + std::to_string(kinds.size()) + " entries for " +
                          std::to_string(triangles) + " triangles; drawing all ground in the first material");
        // This drops the '-' marks too, so triangles meant to stay hidden are drawn as well.
        use_kinds = false;
    }
    // At least 1, since cell indices are divided by it below.
    const int size = std::max(1, chunk);
    // Centres the grid on `center`: with 5 columns, column 0 lies 2 cells to one side and column 4
    // lies 2 cells to the other.
    auto at = [&](int col, int row) {
        return engine::Vec3{(col - cells_x * 0.5f) * hf->cell_size,
                            hf->heights[std::size_t(row) * std::size_t(hf->columns) + std::size_t(col)],
                            (row - cells_z * 0.5f) * hf->cell_size} +
               hf->center;
    };
    // (chunk x, chunk z, kind) -> mesh, in a fixed order so the children are the same on every load.
    std::map<std::tuple<int, int, int>, std::shared_ptr<engine::Mesh>> parts;
    std::size_t bad = 0;
    for (int r = 0; r < cells_z; ++r)
        for (int c = 0; c < cells_x; ++c)
            for (int t = 0; t < 2; ++t) {
                int kind = 0;
                if (use_kinds) {
                    // With 4 cells a row, the second triangle of row 1, cell 2 is character (1 × 4
                    // + 2) × 2 + 1 = 13.
                    const char k = kinds[(std::size_t(r) * cells_x + c) * 2 + t];
                    if (k == '-') continue;
                    kind = k - '0';
                    if (kind < 0 || kind >= int(materials.size())) {
                        ++bad;
                        kind = 0;
                    }
                }
                auto& mesh = parts[{c / size, r / size, kind}];
                if (!mesh) mesh = std::make_shared<engine::Mesh>();
                // Both triangles share the diagonal from (c + 1, r) to (c, r + 1) and wind the
                // same way round, so they face the same side.
                const engine::Vec3 v[3] = {t == 0 ? at(c, r) : at(c + 1, r), at(c, r + 1),
                                           t == 0 ? at(c + 1, r) : at(c + 1, r + 1)};
                // Taken before the insert, so it is the index of the first new corner.
                const int base = int(mesh->vertices.size());
                mesh->vertices.insert(mesh->vertices.end(), v, v + 3);
                mesh->triangles.insert(mesh->triangles.end(), {base, base + 1, base + 2});
            }
    if (bad)
        engine::log_error(where + std::to_string(bad) +
                          " triangles name a kind with no material; drawn in the first");
    std::size_t missing = 0;
    for (auto& [key, mesh] : parts) {
        const auto [cx, cz, kind] = key;
        const std::string name = std::to_string(cx) + "_" + std::to_string(cz) + "_" + std::to_string(kind);
        mesh->name = "Terrain" + name;
        mesh->recalculate_normals();  // no shared vertices: one normal per face
        engine::SceneObject* child = nullptr;
        for (engine::SceneObject* c : object().children())
            if (c->name() == "Chunk" + name) child = c;
        auto* filter = child ? child->get_component<engine::MeshFilter>() : nullptr;
        auto* renderer = child ? child->get_component<engine::MeshRenderer>() : nullptr;
        if (!filter || !renderer) {
            ++missing;
            continue;
        }
        filter->shared_mesh = mesh;
        // A material the child already names wins over the one for its kind.
        if (!renderer->shared_material) renderer->shared_material = materials[std::size_t(kind)];
        ++built_;
    }
    if (missing)
        engine::log_error(
            where + std::to_string(missing) +
            " chunks have no child \"Chunk<x>_<z>_<kind>\" with a MeshFilter and a MeshRenderer; "
            "they are not drawn");
}

}  // namespace world
