/*
 * Turns the static geometry under a NavMeshSurface into a Detour navigation mesh and answers path
 * and nearest-point queries over the surfaces in play. A bake collects world-space triangles,
 * hashes them with the settings, and looks for a mesh of that hash in memory, the shipped
 * directory and the cache directory before it runs Recast. Queries bake surfaces that still need
 * it, so the first one after an enable can be slow. The surface list, memory cache and both
 * directories are shared by the whole process; a directory set after a bake only matters to later
 * ones.
 */
#include "platform/navigation/Navigation.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "platform/engine/Hash.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Rendering.h"
#include "platform/physics/Physics.h"

namespace navigation {

// A built mesh and a query over it. `blob` is Detour's tile data as stored on disk.
struct NavMeshData {
    // Kept after loading because write_cached and ship_surface write these bytes out again.
    std::vector<unsigned char> blob;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    // The query points into the mesh, so it goes first. Both calls accept null, which lets
    // make_data drop a half-made object.
    ~NavMeshData() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
};

namespace {

// Upper limit of columns in the voxel grid, tested by area_problem: a square of about 6,324 cells
// a side, or some 1,900 m at 0.3 m cells.
constexpr double kMaxGridCells = 40'000'000;

// Longest path in polygons, and in corners. A route through more polygons comes back cut short of
// its end, and path_on then gives no path.
constexpr int kMaxPolys = 1024;
constexpr char kMagic[4] = {'H', 'H', 'N', 'M'};
// Not part of the input hash. Raise it when the file layout or the way of baking changes:
// read_mesh then treats older files as missing, and a bake writes new ones.
constexpr std::uint32_t kFileVersion = 2;

// Enabled surfaces in the order they were enabled, which is also the order find_path tries them
// in.
std::vector<NavMeshSurface*>& surfaces() {
    static std::vector<NavMeshSurface*> list;
    return list;
}

// Keyed by input hash, so surfaces with equal geometry and settings share one mesh. Entries stay
// until clear_memory_cache.
std::map<std::uint64_t, std::shared_ptr<const NavMeshData>>& memory_cache() {
    static std::map<std::uint64_t, std::shared_ptr<const NavMeshData>> cache;
    return cache;
}

// Counts runs of the baking step, failed ones included; a mesh taken from memory or disk does not
// add to it.
int g_bakes = 0;

// An unset or empty variable is passed over. With neither set the result is "", which turns the
// disk cache off.
std::string default_cache_dir() {
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x) return std::string(x) + "/herdhauler/navmesh";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.cache/herdhauler/navmesh";
    return "";
}

std::string& cache_dir_ref() {
    static std::string dir = default_cache_dir();
    return dir;
}

// The key of a bake's input: eight bytes a step (a world's roads give some 100 kB), the rest
// byte by byte as FNV-1a does.
std::uint64_t input_hash_step(std::uint64_t h, const void* data, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t w;
        // Copied rather than read through a cast pointer, since the data need not be aligned to
        // eight bytes. Twelve bytes of indices make one step here and four single-byte steps
        // below.
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0x9e3779b97f4a7c15ull;
        // The multiplication carries a change only towards higher bits; the shift brings it back
        // down to the low ones.
        h ^= h >> 29;
    }
    for (; n > 0; ++p, --n) h = engine::fnv1a_step(h, *p);
    return h;
}

// ---- geometry --------------------------------------------------------------------------------

struct Builder {
    NavGeometry& g;
    void add_triangle(const Vec3& a, const Vec3& b, const Vec3& c) {
        // `vertices` is a flat run of floats, three to a point, and triangles share no points:
        // after two triangles it holds 18 floats, so the next one starts at index 6.
        const int base = int(g.vertices.size() / 3);
        for (const Vec3& v : {a, b, c}) {
            g.vertices.push_back(v.x);
            g.vertices.push_back(v.y);
            g.vertices.push_back(v.z);
        }
        g.triangles.insert(g.triangles.end(), {base, base + 1, base + 2});
    }
    // Wound so that (b − a) × (c − a) points away from `inside`, as the mesh builder expects.
    void add_outward(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& inside) {
        const Vec3 n = engine::cross(b - a, c - a);
        // Negative when the normal faces the inner point, and swapping two corners turns it round.
        // This holds for convex shapes, and lets add_box list its corners without care for winding
        // or for mirrored scales.
        if (engine::dot(n, (a + b + c) * (1.0f / 3) - inside) < 0)
            add_triangle(a, c, b);
        else
            add_triangle(a, b, c);
    }
};

Vec3 scaled(const Vec3& v, const Vec3& s) {
    return {v.x * s.x, v.y * s.y, v.z * s.z};
}

Vec3 object_scale(const engine::SceneObject& o) {
    Vec3 s{1, 1, 1};
    // Multiplies axis by axis up to the root, so the order of the factors does not matter.
    for (const engine::SceneObject* p = &o; p; p = p->parent()) s = scaled(s, p->local_scale());
    return s;
}

void add_box(Builder& b, const physics::BoxCollider& box) {
    const engine::SceneObject& o = box.object();
    const Vec3 s = object_scale(o);
    const Vec3 h = scaled(box.size, s) * 0.5f;
    const Vec3 c = scaled(box.center, s);
    auto world = [&](float x, float y, float z) { return o.position() + o.rotation() * (c + Vec3{x, y, z}); };
    Vec3 v[8];
    // Bit 0 of the index picks the side in x, bit 1 in y and bit 2 in z: corner 5 is at +x, −y,
    // +z.
    for (int i = 0; i < 8; ++i) v[i] = world(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
    const Vec3 inside = world(0, 0, 0);
    // Corners go round the edge of each face, so (0, 1, 2) and (0, 2, 3) of a row cover it without
    // overlap. Listing them in plain numeric order would cross the quad.
    static constexpr int faces[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                        {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (const auto& f : faces) {
        b.add_outward(v[f[0]], v[f[1]], v[f[2]], inside);
        b.add_outward(v[f[0]], v[f[2]], v[f[3]], inside);
    }
}

// transform_point's arithmetic with the object's pose found once, not again for every point.
struct ToWorld {
    Vec3 p, s;
    engine::Quat r;
    explicit ToWorld(const engine::SceneObject& o) : s(o.local_scale()) { o.world_pose(p, r); }
    Vec3 operator()(const Vec3& v) const { return p + r * Vec3{v.x * s.x, v.y * s.y, v.z * s.z}; }
};

void add_heightfield(Builder& b, const physics::HeightfieldCollider& hf) {
    // Needs at least one cell each way and exactly one height per grid point, as `at` indexes the
    // heights without a check. Otherwise the collider adds nothing.
    if (hf.columns < 2 || hf.rows < 2 || int(hf.heights.size()) != hf.columns * hf.rows) return;
    const ToWorld world(hf.object());
    auto at = [&](int col, int row) {
        // Centres the grid on the collider: with 5 columns of 2 m cells, column 0 lies at −4 and
        // column 4 at +4. Heights are stored row after row.
        const Vec3 local{(col - (hf.columns - 1) * 0.5f) * hf.cell_size,
                         hf.heights[std::size_t(row) * std::size_t(hf.columns) + std::size_t(col)],
                         (row - (hf.rows - 1) * 0.5f) * hf.cell_size};
        return world(local + hf.center);
    };
    for (int r = 0; r + 1 < hf.rows; ++r)
        for (int c = 0; c + 1 < hf.columns; ++c) {
            // Upward winding: (v1 − v0) × (v2 − v0) has +y for these orders.
            b.add_triangle(at(c, r), at(c, r + 1), at(c + 1, r));
            // The second half of the cell shares the diagonal from (c + 1, r) to (c, r + 1) with
            // the first.
            b.add_triangle(at(c + 1, r), at(c, r + 1), at(c + 1, r + 1));
        }
}

void add_mesh(Builder& b, const engine::SceneObject& o, const engine::Mesh& mesh) {
    const std::size_t nv = mesh.vertices.size();
    const ToWorld world(o);
    // The bound leaves out one or two indices at the end that make no whole triangle.
    for (std::size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
        const int a = mesh.triangles[i], c = mesh.triangles[i + 1], d = mesh.triangles[i + 2];
        // One bad index costs only its own triangle; the rest of the mesh is still used.
        if (a < 0 || c < 0 || d < 0 || std::size_t(a) >= nv || std::size_t(c) >= nv || std::size_t(d) >= nv)
            continue;
        b.add_triangle(world(mesh.vertices[std::size_t(a)]), world(mesh.vertices[std::size_t(c)]),
                       world(mesh.vertices[std::size_t(d)]));
    }
}

// The surface bakes only while active, so an object inactive on its own (and its subtree) is
// what is left out; a scene being checked, not yet in play, gives the same geometry.
void collect(Builder& b, const engine::SceneObject& o) {
    // Returning here also skips the children, so whatever hangs under a moving body stays out of
    // the mesh.
    if (!o.active_self() || o.get_component<physics::PhysicsBody>()) return;  // moving things are not ground
    const auto part = [&](const engine::Component& c) {
        // Notes the first vertex index of the part, so it must run before the part's triangles are
        // added; part_of relies on that.
        b.g.parts.emplace_back(int(b.g.vertices.size() / 3), &c);
    };
    for (const auto& comp : o.components()) {
        const auto* col = dynamic_cast<const physics::Collider*>(comp.get());
        // Triggers and disabled colliders do not block or carry anything. Components that are not
        // colliders go on and match neither cast below.
        if (col && (col->is_trigger || !col->enabled())) continue;
        if (const auto* box = dynamic_cast<const physics::BoxCollider*>(comp.get())) {
            part(*box);
            add_box(b, *box);
        } else if (const auto* hf = dynamic_cast<const physics::HeightfieldCollider*>(comp.get())) {
            part(*hf);
            add_heightfield(b, *hf);
        }
    }
    // A mesh counts by itself, with no collider needed; an object with a box collider and a mesh
    // gives both to the bake.
    if (const auto* f = o.get_component<engine::MeshFilter>(); f && f->shared_mesh) {
        part(*f);
        add_mesh(b, o, *f->shared_mesh);
    }
    for (const engine::SceneObject* c : o.children()) collect(b, *c);
}

// ---- building ------------------------------------------------------------------------------

struct Settings {
    // Hashed as raw bytes by hash_input: six floats leave no padding. A field that brought padding
    // in would make the hash depend on stray bytes, and reordering fields changes the hashes of
    // stored meshes.
    float cell_size, cell_height, agent_height, agent_radius, max_climb, max_slope;
};

// Covers the exact floats and indices, so the smallest move of the ground gives a new key. `parts`
// is left out because it only serves messages.
std::uint64_t hash_input(const NavGeometry& g, const Settings& s) {
    std::uint64_t h = input_hash_step(engine::kFnvStart, &s, sizeof s);
    h = input_hash_step(h, g.vertices.data(), g.vertices.size() * sizeof(float));
    h = input_hash_step(h, g.triangles.data(), g.triangles.size() * sizeof(int));
    return h;
}

std::shared_ptr<NavMeshData> make_data(std::vector<unsigned char> blob) {
    auto d = std::make_shared<NavMeshData>();
    d->blob = std::move(blob);
    // Detour owns and frees its copy.
    auto* copy = static_cast<unsigned char*>(dtAlloc(int(d->blob.size()), DT_ALLOC_PERM));
    // Detour writes its links into the tile it is given. Working on a copy keeps `blob` as it was
    // baked, fit to be written to disk.
    std::memcpy(copy, d->blob.data(), d->blob.size());
    d->mesh = dtAllocNavMesh();
    // The flag hands the copy to the mesh, which frees it when it is freed itself.
    if (!d->mesh || dtStatusFailed(d->mesh->init(copy, int(d->blob.size()), DT_TILE_FREE_DATA))) {
        if (!d->mesh) dtFree(copy);
        return nullptr;
    }
    d->query = dtAllocNavMeshQuery();
    // 4096 is the number of search nodes. A search that runs out of them gives a partial path,
    // which path_on turns into no path.
    if (!d->query || dtStatusFailed(d->query->init(d->mesh, 4096))) return nullptr;
    return d;
}

// What the run of vertices holding vertex `v` came from: "the BoxCollider on \"Ground\"".
std::string part_of(const NavGeometry& g, int v) {
    const engine::Component* c = nullptr;
    // Parts are listed by rising first vertex, so the last one starting at or before `v` owns it.
    // With a box (36 vertices) at 0 and a mesh at 36, vertex 40 is the mesh's. A part that added
    // no vertices loses to the next, which starts at the same index.
    for (const auto& [first, comp] : g.parts)
        if (first <= v) c = comp;
    if (!c) return "an unknown part";
    const std::string type = c->type() ? c->type()->name : "component";
    std::string mesh;
    if (const auto* f = dynamic_cast<const engine::MeshFilter*>(c); f && f->shared_mesh)
        mesh = " (mesh \"" + f->shared_mesh->name.substr(0, 80) + "\")";
    return "the " + type + " on \"" + c->object().path() + "\"" + mesh;
}

}  // namespace

// Returns "" when the geometry fits, otherwise a reason naming the part at fault. Both build and
// the scene check use it, so they refuse the same scenes in the same words.
std::string area_problem(const NavGeometry& g, float cell_size) {
    // Written as a negated test so that a NaN fails it too.
    if (!(cell_size > 0) || !std::isfinite(cell_size)) return "the cell size is not a positive number";
    const int n = int(g.vertices.size() / 3);
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    int farthest = 0;
    double far = -1;
    for (int v = 0; v < n; ++v) {
        const float* p = &g.vertices[std::size_t(v) * 3];
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            return "a point that is not a finite number (from " + part_of(g, v) + ")";
        for (int k = 0; k < 3; ++k) {
            // The first vertex sets the bounds; starting from the zeros above would stretch them
            // to the origin for a scene built far from it.
            lo[k] = v == 0 ? p[k] : std::min(lo[k], double(p[k]));
            hi[k] = v == 0 ? p[k] : std::max(hi[k], double(p[k]));
        }
        // Only x and z count, since the grid lies in the ground plane and height adds no columns.
        const double d = std::max(std::abs(double(p[0])), std::abs(double(p[2])));
        if (d > far) far = d, farthest = v;
    }
    // Having no geometry is not an area problem; build reports that case itself.
    if (n == 0) return "";
    // As Recast rounds them; its voxel grid holds at most this many columns.
    const double w = (hi[0] - lo[0]) / cell_size + 0.5, h = (hi[2] - lo[2]) / cell_size + 0.5;
    // A square of 1,000 m at 0.25 m cells has about 16 million columns and passes; at 0.1 m it has
    // about 100 million and is refused.
    if (w * h <= kMaxGridCells) return "";
    char size[96];
    std::snprintf(size, sizeof size, "%.4g by %.4g m in %.4g m cells", hi[0] - lo[0], hi[2] - lo[2],
                  double(cell_size));
    return std::string("the area is too large for its cell size: ") + size +
           " (farthest: " + part_of(g, farthest) + ")";
}

namespace {

// Recast's settings for the agent and cell sizes, over the geometry's bounds.
rcConfig recast_config(const NavGeometry& g, const Settings& s) {
    rcConfig cfg{};
    cfg.cs = s.cell_size;
    cfg.ch = s.cell_height;
    cfg.walkableSlopeAngle = s.max_slope;
    // Metres become whole voxels, rounded against the agent: height and radius up, climb down.
    // With 0.3 m cells 0.15 m high, a height of 2 gives 14, a climb of 0.4 gives 2 and a radius of
    // 0.5 gives 2.
    cfg.walkableHeight = int(std::ceil(s.agent_height / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.max_climb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agent_radius / cfg.cs));
    cfg.maxEdgeLen = int(40 / cfg.cs);  // long edges: open ground makes few, large polygons
    cfg.maxSimplificationError = 1.3f;
    // Both region sizes are in cells: isolated regions under 64 cells are dropped, and those under
    // 400 are merged into a neighbour where possible. At 0.3 m cells, 64 cells are 5.76 square
    // metres.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    // Six is the most Detour takes; dtCreateNavMeshData refuses more.
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6 * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    // The grid size is worked out from these bounds, so this call has to come first.
    rcCalcBounds(g.vertices.data(), int(g.vertices.size() / 3), cfg.bmin, cfg.bmax);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

// What Recast makes on the way, freed together.
struct RecastMeshes {
    // Null until its step has run, and the free functions accept null, so a build that stops
    // halfway releases just what it made.
    rcHeightfield* hf = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    RecastMeshes() = default;
    // A copy would free the same Recast objects twice.
    RecastMeshes(const RecastMeshes&) = delete;
    RecastMeshes& operator=(const RecastMeshes&) = delete;
    ~RecastMeshes() {
        rcFreeHeightField(hf);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

// The walkable voxels of the triangles: rasterised, filtered, compacted and eroded by the agent.
std::string voxelise(rcContext& ctx, const NavGeometry& g, const rcConfig& cfg, RecastMeshes& m) {
    const int nv = int(g.vertices.size() / 3), nt = int(g.triangles.size() / 3);
    m.hf = rcAllocHeightfield();
    if (!rcCreateHeightfield(&ctx, *m.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return "cannot make the voxel grid";
    // Zero means not walkable, and the call below marks only triangles whose normal points up
    // steeply enough. Winding matters here: a floor wound downwards is never walkable. Unmarked
    // triangles are still rasterised, so walls and ceilings take up space.
    std::vector<unsigned char> areas(std::size_t(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, g.vertices.data(), nv, g.triangles.data(), nt,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, g.vertices.data(), nv, g.triangles.data(), areas.data(), nt, *m.hf,
                              cfg.walkableClimb))
        return "cannot rasterise the triangles";
    // This filter can make spans walkable, such as a kerb low enough to climb; the two after it
    // only take walkability away, so they run later.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *m.hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *m.hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *m.hf);
    m.chf = rcAllocCompactHeightfield();
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *m.hf, *m.chf))
        return "cannot compact the voxel grid";
    // Pulls the edges in by the agent's radius, so that paths can treat the agent as a point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *m.chf)) return "cannot erode by the agent radius";
    return "";
}

// The walkable voxels' regions, traced into polygons and their detail.
std::string polygons(rcContext& ctx, const rcConfig& cfg, RecastMeshes& m) {
    // rcBuildRegions grows its regions from this field and cannot run without it.
    if (!rcBuildDistanceField(&ctx, *m.chf)) return "cannot build the distance field";
    // The 0 is the border size: the whole surface is a single tile, with no neighbours to stitch
    // to.
    if (!rcBuildRegions(&ctx, *m.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
        return "cannot build regions";
    m.cset = rcAllocContourSet();
    if (!rcBuildContours(&ctx, *m.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *m.cset))
        return "cannot trace contours";
    m.pmesh = rcAllocPolyMesh();
    if (!rcBuildPolyMesh(&ctx, *m.cset, cfg.maxVertsPerPoly, *m.pmesh)) return "cannot build polygons";
    m.dmesh = rcAllocPolyMeshDetail();
    if (!rcBuildPolyMeshDetail(&ctx, *m.pmesh, *m.chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *m.dmesh))
        return "cannot build the detail mesh";
    // Told here, because pack would fail on an empty mesh too, but without the likely causes.
    if (m.pmesh->npolys == 0) return "no walkable area (check the slope, agent size and triangle winding)";
    // A query filter passes a polygon only if they share a flag bit, so polygons left at 0 would
    // be invisible to every search.
    for (int i = 0; i < m.pmesh->npolys; ++i)
        m.pmesh->flags[i] = m.pmesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;
    return "";
}

// The polygons packed into Detour's navigation mesh data.
std::string pack(const rcConfig& cfg, const Settings& s, const RecastMeshes& m,
                 std::vector<unsigned char>& out) {
    // Borrows the arrays of `m`, which must live until dtCreateNavMeshData has copied them.
    dtNavMeshCreateParams p{};
    p.verts = m.pmesh->verts;
    p.vertCount = m.pmesh->nverts;
    p.polys = m.pmesh->polys;
    p.polyAreas = m.pmesh->areas;
    p.polyFlags = m.pmesh->flags;
    p.polyCount = m.pmesh->npolys;
    p.nvp = m.pmesh->nvp;
    p.detailMeshes = m.dmesh->meshes;
    p.detailVerts = m.dmesh->verts;
    p.detailVertsCount = m.dmesh->nverts;
    p.detailTris = m.dmesh->tris;
    p.detailTriCount = m.dmesh->ntris;
    // These three are in metres, unlike the voxel counts of the same names in `cfg`.
    p.walkableHeight = s.agent_height;
    p.walkableRadius = s.agent_radius;
    p.walkableClimb = s.max_climb;
    rcVcopy(p.bmin, m.pmesh->bmin);
    rcVcopy(p.bmax, m.pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) return "cannot pack the navigation mesh (too many vertices?)";
    // Copied into the vector so that Detour's buffer can go back through Detour's own allocator.
    out.assign(data, data + size);
    dtFree(data);
    return "";
}

// Recast voxelises the triangles, finds the walkable regions and makes polygons; Detour packs them.
std::string build(const NavGeometry& g, const Settings& s, std::vector<unsigned char>& out) {
    if (g.triangles.empty()) return "no static geometry under the surface";
    // Recast sizes its grid in int: the bounds are checked here, in double, first.
    if (std::string why = area_problem(g, s.cell_size); !why.empty()) return why;
    // False turns off Recast's logging and timing; failures are told by the returned strings,
    // where "" means success.
    rcContext ctx(false);
    const rcConfig cfg = recast_config(g, s);
    RecastMeshes m;
    if (std::string why = voxelise(ctx, g, cfg, m); !why.empty()) return why;
    if (std::string why = polygons(ctx, cfg, m); !why.empty()) return why;
    return pack(cfg, s, m, out);
}

// ---- disk cache and shipped meshes ----------------------------------------------------------

std::string& shipped_dir_ref() {
    // Empty until set_shipped_dir, and an empty name means there are no shipped meshes.
    static std::string dir;
    return dir;
}

std::string mesh_file(const std::string& dir, std::uint64_t hash) {
    char name[32];
    // Padded to sixteen digits, so 0x1f gives 000000000000001f.navmesh.
    std::snprintf(name, sizeof name, "%016llx.navmesh", static_cast<unsigned long long>(hash));
    return dir + "/" + name;
}

// Missing is passed over quietly, while read_stored logs Damaged.
enum class Read { Missing, Damaged, Ok };

// File: magic, version, input hash, payload size, payload checksum, payload.
Read read_mesh(const std::string& file, std::uint64_t hash, std::vector<unsigned char>& blob) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return Read::Missing;
    char magic[4];
    std::uint32_t version = 0;
    std::uint64_t h = 0, size = 0, sum = 0;
    in.read(magic, 4);
    in.read(reinterpret_cast<char*>(&version), sizeof version);
    in.read(reinterpret_cast<char*>(&h), sizeof h);
    in.read(reinterpret_cast<char*>(&size), sizeof size);
    in.read(reinterpret_cast<char*>(&sum), sizeof sum);
    // Tested before the other fields, so a file of another version is not called damaged, whatever
    // its remaining header holds.
    if (in && std::memcmp(magic, kMagic, 4) == 0 && version != kFileVersion)
        return Read::Missing;  // older game's
    // The size is checked before the resize, so a broken header cannot ask for more than 256 MiB.
    if (!in || std::memcmp(magic, kMagic, 4) != 0 || h != hash || size > (1u << 28)) return Read::Damaged;
    blob.resize(size);
    in.read(reinterpret_cast<char*>(blob.data()), std::streamsize(size));
    // The file has to end right after the payload: extra bytes count as damage just as missing
    // ones do.
    if (!in || in.peek() != std::char_traits<char>::eof() || engine::fnv1a(blob.data(), blob.size()) != sum)
        return Read::Damaged;
    return Read::Ok;
}

// A name beside `path` that no other process or thread writing the same file uses at once.
std::string temp_beside(const std::string& path) {
    // The process id keeps processes apart and the counter keeps threads apart. Being in the same
    // directory, the file can be renamed into place without crossing file systems.
    static std::atomic<unsigned> count{0};
    return path + "." + std::to_string(::getpid()) + "." + std::to_string(count++) + ".tmp";
}

// Whole files only: written beside and renamed, so a reader never sees half of one.
bool write_mesh(const std::string& dir, std::uint64_t hash, const std::vector<unsigned char>& blob,
                std::string& error) {
    std::error_code ec;
    // A failure here needs no message of its own: the temporary file then cannot be opened, and
    // that is reported below.
    std::filesystem::create_directories(dir, ec);
    const std::string path = mesh_file(dir, hash), tmp = temp_beside(path);
    {
        // The block around the stream closes it, and so writes out its buffer, before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        const std::uint64_t size = blob.size(), sum = engine::fnv1a(blob.data(), blob.size());
        out.write(kMagic, 4);
        out.write(reinterpret_cast<const char*>(&kFileVersion), sizeof kFileVersion);
        out.write(reinterpret_cast<const char*>(&hash), sizeof hash);
        out.write(reinterpret_cast<const char*>(&size), sizeof size);
        out.write(reinterpret_cast<const char*>(&sum), sizeof sum);
        out.write(reinterpret_cast<const char*>(blob.data()), std::streamsize(blob.size()));
        if (!out) {
            error = tmp + ": cannot write";
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) error = path + ": cannot write (" + ec.message() + ")";
    return !ec;
}

// A failed write is only logged, as the mesh in memory serves this run and the next run bakes
// again.
void write_cached(std::uint64_t hash, const std::vector<unsigned char>& blob) {
    if (cache_dir_ref().empty()) return;
    if (std::string error; !write_mesh(cache_dir_ref(), hash, blob, error))
        engine::log_error("navigation cache " + error);
}

// The shipped index: object path -> hash of the input it was baked from. Read once for a
// directory; lines that do not parse are passed over.
using ShippedIndex = std::map<std::string, std::uint64_t, std::less<>>;

ShippedIndex read_index(const std::string& dir) {
    ShippedIndex index;
    std::ifstream in(dir + "/index.txt");
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t space = line.find(' ');
        // A line is sixteen hex digits, one space and a path of at least one character, hence 18.
        // The path may hold spaces itself, since all after the first one belongs to it.
        if (space != 16 || line.size() < 18) continue;
        std::uint64_t h = 0;
        // from_chars stops at the first character that is no hex digit, so `end` shows whether all
        // sixteen were read.
        const auto [end, ec] = std::from_chars(line.data(), line.data() + 16, h, 16);
        if (ec == std::errc() && end == line.data() + 16) index[line.substr(17)] = h;
    }
    return index;
}

// Unset means not read yet, which differs from an index that was read and is empty.
std::optional<ShippedIndex>& shipped_index_ref() {
    static std::optional<ShippedIndex> index;
    return index;
}

const ShippedIndex& shipped_index() {
    auto& index = shipped_index_ref();
    if (!index) index = shipped_dir_ref().empty() ? ShippedIndex{} : read_index(shipped_dir_ref());
    return *index;
}

// A mesh for `hash` from the shipped directory, then the cache directory; a damaged file is said
// (once for each file) and left for a bake to replace.
std::shared_ptr<NavMeshData> read_stored(std::uint64_t hash) {
    // The shipped directory comes first; a damaged file there still leaves the cache directory to
    // try.
    for (const std::string* dir : {&shipped_dir_ref(), &cache_dir_ref()}) {
        if (dir->empty()) continue;
        const std::string file = mesh_file(*dir, hash);
        std::vector<unsigned char> blob;
        const Read r = read_mesh(file, hash, blob);
        if (r == Read::Missing) continue;
        if (r == Read::Ok) {
            if (auto d = make_data(std::move(blob))) return d;
            // Whole and summed right, yet not a mesh Detour takes (written by another build of it).
            engine::log_error("navigation cache " + file + ": Detour cannot load it; baking again");
            continue;
        }
        engine::log_error("navigation cache " + file + ": damaged; baking again");
    }
    return nullptr;
}

// Where a point meets a mesh: the polygon under or nearest to it within a box around it, first a
// tight one (standing on the mesh), then one a vehicle that has left the road by a few metres
// still finds its way back from.
constexpr float kOnMesh[3] = {2, 4, 2};
constexpr float kNearMesh[3] = {12, 4, 12};

bool nearest(const NavMeshData& d, const Vec3& p, const float* box, dtPolyRef& ref, float* at) {
    const float q[3] = {p.x, p.y, p.z};
    dtQueryFilter filter;
    ref = 0;
    // Detour also reports success when the box holds no polygon, with `ref` left at 0, so both are
    // tested. `at` is only meaningful when this returns true.
    return dtStatusSucceed(d.query->findNearestPoly(q, box, &filter, &ref, at)) && ref;
}

// From the start polygon `start` at `sa` to the polygon nearest `to`.
std::vector<Vec3> path_on(const NavMeshData& d, dtPolyRef start, float* sa, const Vec3& to) {
    dtQueryFilter filter;
    dtPolyRef end = 0;
    float sb[3];
    // The wide box is tried only when the tight one finds nothing.
    if (!nearest(d, to, kOnMesh, end, sb) && !nearest(d, to, kNearMesh, end, sb)) return {};
    dtPolyRef polys[kMaxPolys];
    int npolys = 0;
    const dtStatus st = d.query->findPath(start, end, sa, sb, &filter, polys, &npolys, kMaxPolys);
    // When the end cannot be reached, Detour succeeds with a path to the nearest polygon it could
    // reach; comparing the last polygon tells the two apart.
    if (dtStatusFailed(st) || npolys == 0 || polys[npolys - 1] != end) return {};  // partial: no path
    float corners[kMaxPolys * 3];
    int ncorners = 0;
    // Pulls the path tight through the polygons. The corners include both ends, so an unobstructed
    // line gives two points.
    if (dtStatusFailed(d.query->findStraightPath(sa, sb, polys, npolys, corners, nullptr, nullptr, &ncorners,
                                                 kMaxPolys)))
        return {};
    std::vector<Vec3> out;
    out.reserve(std::size_t(ncorners));
    for (int i = 0; i < ncorners; ++i)
        out.push_back({corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]});
    return out;
}

// The surfaces in play, baked when they need it.
std::vector<NavMeshSurface*> baked_surfaces() {
    std::vector<NavMeshSurface*> out;
    // Walks a copy, so the loop does not depend on the shared list staying unchanged while a
    // surface bakes.
    for (NavMeshSurface* s : std::vector<NavMeshSurface*>(surfaces())) {
        if (s->needs_bake()) s->bake();
        if (s->data()) out.push_back(s);
    }
    return out;
}

}  // namespace

// ---- surface -------------------------------------------------------------------------------

void NavMeshSurface::on_enable() {
    surfaces().push_back(this);
    // Only marks the surface; on_start or the first query does the work. After a re-enable the
    // geometry may differ, and if it does not, the hash finds the mesh in memory.
    needs_bake_ = true;
}

void NavMeshSurface::on_start() {
    if (needs_bake_) bake();
}

void NavMeshSurface::on_disable() {
    std::erase(surfaces(), this);
}

void NavMeshSurface::on_destroy() {
    // Does nothing when on_disable has already taken the surface out.
    std::erase(surfaces(), this);
}

NavGeometry collect_geometry(const NavMeshSurface& surface) {
    // `parts` holds bare component pointers, so the result must not outlive the scene objects it
    // came from.
    NavGeometry g;
    Builder b{g};
    collect(b, surface.object());
    return g;
}

bool NavMeshSurface::bake() {
    // Cleared before anything can fail, so a surface that cannot be baked is not tried again on
    // each query, only after an enable or a direct call.
    needs_bake_ = false;
    data_.reset();
    from_cache_ = false;
    const NavGeometry g = collect_geometry(*this);
    // The cell height is half the cell size but at least 0.05 m: 0.3 gives 0.15, and 0.08 gives
    // 0.05.
    const Settings s{cell_size, std::max(0.05f, cell_size * 0.5f), agent_height, agent_radius, max_climb,
                     max_slope};
    hash_ = hash_input(g, s);
    if (auto it = memory_cache().find(hash_); it != memory_cache().end()) {
        data_ = it->second;
        from_cache_ = true;
        return true;
    }
    if (auto d = read_stored(hash_)) {
        data_ = d;
        from_cache_ = true;
        // Saves the next bake with the same input from reading the disk.
        memory_cache()[hash_] = data_;
        return true;
    }
    const std::string path = object().path();
    // Only explains why a bake follows, for a surface that has an entry in the shipped index; one
    // without an entry bakes without this note.
    if (auto it = shipped_index().find(path); it != shipped_index().end() && it->second != hash_)
        engine::log_info("NavMeshSurface on \"" + path + "\": the mesh shipped with the game is for other " +
                         "geometry (the scene changed since the build); baking it now");
    std::vector<unsigned char> blob;
    std::string error;
    // Tested again here because the fields can be changed by code after the scene check, and
    // recast_config divides by the cell sizes.
    if (cell_size <= 0 || agent_height <= 0 || agent_radius < 0 || max_slope <= 0 || max_slope >= 90)
        error = "cell_size and agent_height must be positive, max_slope between 0 and 90";
    else
        error = build(g, s, blob);
    ++g_bakes;
    std::shared_ptr<NavMeshData> d = error.empty() ? make_data(blob) : nullptr;
    if (error.empty() && !d) error = "Detour cannot load the built mesh";
    if (!error.empty()) {
        engine::log_error("NavMeshSurface on \"" + path + "\": " + error + "; paths over it are empty");
        return false;
    }
    data_ = d;
    memory_cache()[hash_] = data_;
    write_cached(hash_, d->blob);
    return true;
}

std::vector<Vec3> find_path(const Vec3& from, const Vec3& to) {
    const std::vector<NavMeshSurface*> in_play = baked_surfaces();
    // A surface the start stands on comes before one it is only near (a ship beside the pier
    // sails on the sea's mesh, not the pier's).
    std::vector<bool> stands_on(in_play.size(), false);
    // Two passes over all surfaces, tight box first. A surface found in the first pass but without
    // a path to `to` is not tried again in the second. A start 8 m off the road is found only in
    // the second.
    for (const float* box : {kOnMesh, kNearMesh})
        for (std::size_t i = 0; i < in_play.size(); ++i) {
            const NavMeshData& d = *in_play[i]->data();
            dtPolyRef start = 0;
            float sa[3];
            if (stands_on[i] || !nearest(d, from, box, start, sa)) continue;
            stands_on[i] = true;
            if (std::vector<Vec3> p = path_on(d, start, sa, to); !p.empty()) return p;
        }
    return {};
}

bool nearest_point(const Vec3& p, float reach, Vec3& out) {
    // Half sizes again; the vertical reach stays at 4 m whatever `reach` is.
    const float box[3] = {reach, 4, reach};
    bool found = false;
    float best = 0;
    for (NavMeshSurface* s : baked_surfaces()) {
        dtPolyRef ref = 0;
        float at[3];
        if (!nearest(*s->data(), p, box, ref, at)) continue;
        const Vec3 q{at[0], at[1], at[2]};
        const float d = (q - p).length();
        // `out` is written only when something was found, and the nearest in all three dimensions
        // wins across surfaces.
        if (!found || d < best) found = true, best = d, out = q;
    }
    return found;
}

bool on_mesh(const Vec3& p) {
    Vec3 at;
    // Wider than the name suggests: a point up to 12 m to the side in x or z, and 4 m above or
    // below, still counts.
    return nearest_point(p, kNearMesh[0], at);
}

void set_cache_dir(std::string dir) {
    // Affects later bakes only; "" turns the disk cache off.
    cache_dir_ref() = std::move(dir);
}

const std::string& cache_dir() {
    return cache_dir_ref();
}

void set_shipped_dir(std::string dir) {
    shipped_dir_ref() = std::move(dir);
    // The index belongs to the old directory and is read afresh at the next bake that needs it.
    shipped_index_ref().reset();
}

const std::string& shipped_dir() {
    return shipped_dir_ref();
}

bool ship_surface(const NavMeshSurface& surface, const std::string& dir, std::string& error) {
    const std::string path = surface.object().path();
    if (!surface.data()) {
        error = "NavMeshSurface on \"" + path + "\" has no mesh";
        return false;
    }
    // The mesh goes out before the index, so a failure here leaves the index as it was.
    if (!write_mesh(dir, surface.input_hash(), surface.data()->blob, error)) return false;
    // Read from `dir` itself, so entries of other surfaces shipped there earlier are kept; only
    // this path's line is replaced.
    ShippedIndex index = read_index(dir);
    index[path] = surface.input_hash();
    const std::string file = dir + "/index.txt", tmp = temp_beside(file);
    {
        std::ofstream out(tmp, std::ios::trunc);
        for (const auto& [path, hash] : index) {
            char h[20];
            // Same layout as read_index expects: sixteen digits and a space, 18 bytes with the
            // terminator.
            std::snprintf(h, sizeof h, "%016llx ", static_cast<unsigned long long>(hash));
            out << h << path << "\n";
        }
        if (!out) {
            error = tmp + ": cannot write";
            std::error_code ignored;
            std::filesystem::remove(tmp, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) error = file + ": cannot write (" + ec.message() + ")";
    return !ec;
}

void clear_memory_cache() {
    // Surfaces hold their own share of a mesh, so those in play keep working.
    memory_cache().clear();
}

int bake_count() {
    return g_bakes;
}

void register_navigation_types(engine::Registry& reg) {
    reg.component<NavMeshSurface>("NavMeshSurface")
        .field("agent_radius", &NavMeshSurface::agent_radius)
        .field("agent_height", &NavMeshSurface::agent_height)
        .field("max_slope", &NavMeshSurface::max_slope)
        .field("max_climb", &NavMeshSurface::max_climb)
        .field("cell_size", &NavMeshSurface::cell_size)
        .method("bake", &NavMeshSurface::bake)
        .check([](const NavMeshSurface& s, const engine::TypeInfo::Report& bad) {
            if (!(s.agent_radius >= 0)) bad("agent_radius", "must be 0 or more");
            if (!(s.agent_height > 0)) bad("agent_height", "must be more than 0");
            if (!(s.max_slope > 0 && s.max_slope < 90)) bad("max_slope", "must be between 0 and 90 degrees");
            if (!(s.max_climb >= 0)) bad("max_climb", "must be 0 or more");
            if (!(s.cell_size > 0)) bad("cell_size", "must be more than 0");
        })
        .check_built([](const NavMeshSurface& s, const engine::TypeInfo::Report& bad) {
            // The check above already reports a bad cell size, so it is not told twice.
            if (!(s.cell_size > 0)) return;
            // Collects the geometry without baking, so an area too large for its cells is found
            // before play.
            if (const std::string why = area_problem(collect_geometry(s), s.cell_size); !why.empty())
                bad("cell_size", why);
        });
}

}  // namespace navigation
