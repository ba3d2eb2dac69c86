#include "world/TerrainSurface.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/Rendering.h"
#include "platform/physics/Physics.h"

namespace world {

namespace {

using Parts = std::map<std::tuple<int, int, int>, std::shared_ptr<engine::Mesh>>;

// The chunk meshes of the last ground made, with what they were made from: loading the same world
// again (a level restart) takes them instead of making them anew. They are shared as a prefab's
// meshes are: code that changes one does so on its own copy (MeshFilter::mesh).
struct Chunks {
    int columns = 0, rows = 0, size = 0;
    float cell_size = 0;
    engine::Vec3 center;
    std::vector<float> heights;
    std::string kinds;  // "" when the ground is all kind 0
    std::size_t materials = 0;
    Parts parts;
    std::size_t bad = 0;  // triangles whose kind has no material

    bool made_from(const physics::HeightfieldCollider& hf, const std::string& k, int s, std::size_t m) const {
        return columns == hf.columns && rows == hf.rows && size == s && cell_size == hf.cell_size &&
               center.x == hf.center.x && center.y == hf.center.y && center.z == hf.center.z &&
               materials == m && kinds == k && heights == hf.heights;
    }
};

Chunks& last_chunks() {
    static Chunks chunks;
    return chunks;
}

// (chunk x, chunk z, kind) -> mesh, in a fixed order so the children are the same on every load.
void make_chunks(const physics::HeightfieldCollider& hf, Chunks& out) {
    const int cells_x = hf.columns - 1, cells_z = hf.rows - 1;
    auto at = [&](int col, int row) {
        return engine::Vec3{(col - cells_x * 0.5f) * hf.cell_size,
                            hf.heights[std::size_t(row) * std::size_t(hf.columns) + std::size_t(col)],
                            (row - cells_z * 0.5f) * hf.cell_size} +
               hf.center;
    };
    const bool use_kinds = !out.kinds.empty();
    for (int r = 0; r < cells_z; ++r)
        for (int c = 0; c < cells_x; ++c)
            for (int t = 0; t < 2; ++t) {
                int kind = 0;
                if (use_kinds) {
                    const char k = out.kinds[(std::size_t(r) * cells_x + c) * 2 + t];
                    if (k == '-') continue;
                    kind = k - '0';
                    if (kind < 0 || kind >= int(out.materials)) {
                        ++out.bad;
                        kind = 0;
                    }
                }
                auto& mesh = out.parts[{c / out.size, r / out.size, kind}];
                if (!mesh) mesh = std::make_shared<engine::Mesh>();
                const engine::Vec3 v[3] = {t == 0 ? at(c, r) : at(c + 1, r), at(c, r + 1),
                                           t == 0 ? at(c + 1, r) : at(c + 1, r + 1)};
                const int base = int(mesh->vertices.size());
                mesh->vertices.insert(mesh->vertices.end(), v, v + 3);
                mesh->triangles.insert(mesh->triangles.end(), {base, base + 1, base + 2});
            }
    for (auto& [key, mesh] : out.parts) {
        const auto [cx, cz, kind] = key;
        mesh->name = "Terrain" + std::to_string(cx) + "_" + std::to_string(cz) + "_" + std::to_string(kind);
        mesh->recalculate_normals();  // no shared vertices: one normal per face
    }
}

}  // namespace

void TerrainSurface::forget_made() {
    last_chunks() = Chunks{};
}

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
    const std::size_t triangles = std::size_t(hf->columns - 1) * std::size_t(hf->rows - 1) * 2;
    bool use_kinds = !kinds.empty();
    if (use_kinds && kinds.size() != triangles) {
        engine::log_error(where + "kinds has " + std::to_string(kinds.size()) + " entries for " +
                          std::to_string(triangles) + " triangles; drawing all ground in the first material");
        use_kinds = false;
    }
    const int size = std::max(1, chunk);
    const std::string& used_kinds = use_kinds ? kinds : std::string();
    Chunks& chunks = last_chunks();
    if (!chunks.made_from(*hf, used_kinds, size, materials.size())) {
        chunks = Chunks{hf->columns,      hf->rows, size, hf->cell_size, hf->center, hf->heights, used_kinds,
                        materials.size(), {},       0};
        make_chunks(*hf, chunks);
    }
    if (chunks.bad)
        engine::log_error(where + std::to_string(chunks.bad) +
                          " triangles name a kind with no material; drawn in the first");
    std::size_t missing = 0;
    for (const auto& [key, mesh] : chunks.parts) {
        const auto [cx, cz, kind] = key;
        const std::string name =
            "Chunk" + std::to_string(cx) + "_" + std::to_string(cz) + "_" + std::to_string(kind);
        engine::SceneObject* child = nullptr;
        for (engine::SceneObject* c : object().children())
            if (c->name() == name) child = c;
        auto* filter = child ? child->get_component<engine::MeshFilter>() : nullptr;
        auto* renderer = child ? child->get_component<engine::MeshRenderer>() : nullptr;
        if (!filter || !renderer) {
            ++missing;
            continue;
        }
        filter->shared_mesh = mesh;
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
