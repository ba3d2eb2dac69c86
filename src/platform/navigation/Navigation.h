#pragma once
// Navigation meshes and path queries. A NavMeshSurface bakes a mesh when its scene loads from
// the static colliders and meshes of its object's subtree; find_path() searches every surface
// in play. A baked mesh is kept by a hash of its input, in memory and under the cache directory,
// so loading the same scene again does not bake again. The meshes of the game's own scenes are
// baked when the game is built (the shipped directory): a first load reads them.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {
class Registry;
}

namespace navigation {

using engine::Vec3;

struct NavMeshData;

class NavMeshSurface : public engine::Component {
public:
    float agent_radius = 0.5f;  // metres
    float agent_height = 2;     // metres
    float max_slope = 45;       // degrees: steeper ground is not walkable
    float max_climb = 0.4f;     // metres: the highest step an agent walks up
    float cell_size = 0.3f;     // metres, horizontal voxel size

    void on_enable() override;
    void on_start() override;
    void on_disable() override;
    void on_destroy() override;

    // Bakes now from the current geometry (also done at scene load). False, with one error line,
    // when no mesh can be built; the surface then gives no paths.
    bool bake();
    bool has_mesh() const { return data_ != nullptr; }
    // Enabled since its last bake.
    bool needs_bake() const { return needs_bake_; }
    // Hash of the last bake's input.
    std::uint64_t input_hash() const { return hash_; }
    // True when the last bake came from a cache (or the shipped meshes) rather than being built.
    bool from_cache() const { return from_cache_; }
    const std::shared_ptr<const NavMeshData>& data() const { return data_; }

private:
    std::shared_ptr<const NavMeshData> data_;
    std::uint64_t hash_ = 0;
    bool from_cache_ = false;
    bool needs_bake_ = false;
};

// Corner points of the shortest path from `from` to `to` over the surfaces in play (the first
// is `from` projected on the mesh, the last `to`'s). An end off the mesh by up to 12 m joins it
// at its nearest point. Empty when there is no mesh or no path.
std::vector<Vec3> find_path(const Vec3& from, const Vec3& to);
// Whether a surface in play lies under the point or within 12 m of it (4 m up or down).
bool on_mesh(const Vec3& p);
// The nearest point of the surfaces in play within `reach` metres across (and 4 m up or down) of
// `p`; false when there is none.
bool nearest_point(const Vec3& p, float reach, Vec3& out);

// The triangles a surface is built from, world space (for tests, tools and the bench).
struct NavGeometry {
    std::vector<float> vertices;  // x, y, z
    std::vector<int> triangles;   // three indices each
    // The component each run of vertices came from: its first vertex, in order.
    std::vector<std::pair<int, const engine::Component*>> parts;
};
NavGeometry collect_geometry(const NavMeshSurface& surface);

// "" when the geometry fits the voxel grid at `cell_size`, else why not: "the area is too large
// for its cell size: 3e+09 by 3e+09 m in 0.3 m cells (farthest: the BoxCollider on "Ground")", or
// a point that is not a finite number. Checked before any bake, and by `check`.
std::string area_problem(const NavGeometry& g, float cell_size);

// Where baked meshes go on disk; "" keeps them only in memory. Defaults to
// $XDG_CACHE_HOME/herdhauler/navmesh (or ~/.cache/...).
void set_cache_dir(std::string dir);
const std::string& cache_dir();
// Where the meshes baked with the game are (read only; "" for none): files as in the cache
// directory, and "index.txt", one "HASH OBJECT-PATH" line for each surface baked. A surface whose
// path is listed with another hash (its scene changed since) bakes, with one line saying so; a
// damaged file is said and baked again.
void set_shipped_dir(std::string dir);
const std::string& shipped_dir();
// The surface's last baked mesh into `dir` (as the cache does) and its line in `dir`'s index.txt,
// added or replaced. False, with the reason in `error`, when it has none or a file cannot be
// written.
bool ship_surface(const NavMeshSurface& surface, const std::string& dir, std::string& error);
// Forgets the in-memory cache (the disk cache stays).
void clear_memory_cache();
// Bakes counted since start (cache hits do not count).
int bake_count();

void register_navigation_types(engine::Registry& reg);

}  // namespace navigation
