/*
 * Reads the scene into flat lists for the passes and keeps the GPU copies of meshes up to date.
 * collect walks the object tree, gets buffers from mesh_for and lets track decide whether an item
 * has kept still, before storing it in items_. gather_groups then sorts the still, small, opaque
 * items into groups_ and calls build_group for those whose hash changed. It keeps pointers into
 * items_, so it must run after the whole tree is collected, and items_ must not grow until drawing
 * is done. Upload serials tie the caches together: a mesh uploaded again gets a new one, which
 * track and the group hashes notice.
 */
#include "platform/render/WorldRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/Log.h"
#include "platform/render/WorldParts.h"

namespace render {

using engine::Color;
using engine::Vec3;
using namespace world;

// ---- meshes ------------------------------------------------------------------------------------

WorldRenderer::GpuMesh* WorldRenderer::mesh_for(const std::shared_ptr<engine::Mesh>& mesh) {
    // Returns null for a missing mesh or one without triangles. Otherwise the entry is found by
    // the mesh's address, created if new, and brought up to the mesh's revision.
    if (!mesh || mesh->triangles.empty()) return nullptr;
    auto it = meshes_.find(mesh.get());
    if (it == meshes_.end()) {
        it = meshes_.emplace(mesh.get(), GpuMesh{}).first;
        GpuMesh& g = it->second;
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        // Bound while the vertex array is, so the array remembers it as its index buffer.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        for (int i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
        // Eight floats a vertex: position at byte 0, normal at 12, texture coordinates at 24.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<const void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<const void*>(24));
        // Locations 3 to 8 step once per instance. Their pointers are left to draw_batches, which
        // knows where a run's instances begin.
        for (int i = 3; i <= 8; ++i) {
            glEnableVertexAttribArray(i);
            glVertexAttribDivisor(i, 1);
        }
        glBindVertexArray(0);
    }
    GpuMesh& g = it->second;
    // A new entry also comes this way, as its empty source does not match; the revision set here
    // then forces the first upload.
    if (g.source.lock() != mesh) {
        g.source = mesh;  // a new mesh at a freed one's address
        g.revision = ~0ull;
    }
    if (g.revision != mesh->revision) upload(g, *mesh);
    return &g;
}

// Rebuilds everything derived from the mesh: GPU buffers, CPU copy, bounds and index count.
// Vertices and triangles pass through scratch lists that are reused between calls.
void WorldRenderer::upload(GpuMesh& g, const engine::Mesh& mesh) {
    g.revision = mesh.revision;
    // A fresh number for each upload, so caches see changed contents even when the GpuMesh keeps
    // its address.
    g.serial = ++uploads_;
    const std::size_t n = mesh.vertices.size();
    scratch_.clear();
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 p = mesh.vertices[i];
        // Vertices beyond the end of the normal list get an upward normal.
        const Vec3 nm = i < mesh.normals.size() ? mesh.normals[i] : Vec3{0, 1, 0};
        // Planar texture coordinates across the face's main axis.
        const float ax = std::abs(nm.x), ay = std::abs(nm.y), az = std::abs(nm.z);
        // A normal mostly along x maps z and y, one along y maps x and z, one along z maps x and
        // y. For normal (0, 1, 0) the point (0.25, 0.5, -0.5) gives (0.75, 0): the half added puts
        // a unit-sized mesh centred on the origin into 0 to 1.
        const float u = ax >= ay && ax >= az ? p.z : p.x, v = ay >= ax && ay >= az ? p.z : p.y;
        scratch_.insert(scratch_.end(), {p.x, p.y, p.z, nm.x, nm.y, nm.z, u + 0.5f, v + 0.5f});
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    index_scratch_.clear();
    // An incomplete last triangle is dropped: with 8 indices the loop takes those at 0 and 3 and
    // stops at 6.
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const int a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
        // A triangle naming a vertex that does not exist is left out, so neither the GPU nor
        // append_merged reads past the vertices. If none remain, count is 0 and collect skips the
        // mesh.
        if (a < 0 || b < 0 || c < 0 || static_cast<std::size_t>(std::max({a, b, c})) >= n) continue;
        index_scratch_.insert(
            index_scratch_.end(),
            {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(c)});
    }
    // A filled CPU copy is what marks a mesh as small: collect sets merged from it. It must be
    // emptied when a mesh grows past the limit, or old geometry would be drawn.
    if (n <= kMergedMeshVertices) {
        g.cpu_vertices.assign(scratch_.begin(), scratch_.end());
        g.cpu_indices.assign(index_scratch_.begin(), index_scratch_.end());
    } else {
        g.cpu_vertices = {};
        g.cpu_indices = {};
    }
    // The sphere is centred on the bounding box and reaches the farthest vertex; collect places it
    // in the world for culling.
    g.center = n ? (lo + hi) * 0.5f : Vec3{};
    g.radius = 0;
    for (const Vec3& p : mesh.vertices) g.radius = std::max(g.radius, distance(p, g.center));
    g.count = static_cast<GLsizei>(index_scratch_.size());
    // With a vertex array still bound, binding the index buffer below would change that array's
    // own index buffer.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    fill_buffer(GL_ARRAY_BUFFER, scratch_.data(), scratch_.size() * sizeof(float), g.vertex_capacity,
                GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    fill_buffer(GL_ELEMENT_ARRAY_BUFFER, index_scratch_.data(), index_scratch_.size() * 4, g.index_capacity,
                GL_DYNAMIC_DRAW);
}

// ---- gathering ---------------------------------------------------------------------------------

void WorldRenderer::collect(const engine::SceneObject& o, const Mat4& parent) {
    // The parent's matrix is applied last, so a child's place is relative to its parent. The
    // caller answers for the object passed in being active; below it, inactive children are
    // skipped with their whole subtree.
    const Mat4 world = mul(parent, trs(o.local_position(), o.local_rotation(), o.local_scale()));
    for (const auto& c : o.components()) {
        const engine::Component* comp = c.get();
        if (!comp->enabled() || comp->destroying()) continue;
        if (const auto* r = dynamic_cast<const engine::MeshRenderer*>(comp)) {
            const auto* f = o.get_component<engine::MeshFilter>();
            // Counted before the mesh is checked, so renderers without anything to draw are
            // included.
            ++stats_.objects;
            GpuMesh* g = f ? mesh_for(f->current_mesh()) : nullptr;
            if (!g || !g->count) continue;
            const engine::Material* m = r->shared_material.get();
            Item it{};
            it.renderer = r;
            it.mesh = g;
            const Color col = m ? m->color : Color{0.8f, 0.8f, 0.8f, 1};
            it.texture = m ? textures_.get(m->texture) : 0;
            // Alpha below 0.999 makes an item transparent, which keeps it out of the shadow map
            // and the groups and moves it to the blended round.
            it.transparent = col.a < 0.999f;
            it.unlit = m && m->unlit;
            it.merged = !g->cpu_vertices.empty();
            it.casts = !it.unlit && !it.transparent;
            it.center = transform(world, g->center);
            const float sx = column(world, 0).length(), sy = column(world, 1).length(),
                        sz = column(world, 2).length();
            // The largest axis scale keeps the sphere around the mesh: radius 2 under scale (1, 3,
            // 1) becomes 6. Column lengths give the scale whatever the rotation.
            it.radius = g->radius * std::max({sx, sy, sz});
            std::memcpy(it.instance.model, world.m, sizeof world.m);
            it.instance.color[0] = col.r, it.instance.color[1] = col.g, it.instance.color[2] = col.b;
            it.instance.color[3] = col.a;
            it.instance.params[0] = m ? m->metallic : 0;
            it.instance.params[1] = m ? m->roughness : 0.7f;
            it.instance.params[2] = m && m->unlit ? 1.f : 0.f;
            it.instance.params[3] = it.texture ? 1.f : 0.f;
            // Must come before the copy into items_, which would otherwise miss the still flag.
            track(it);
            items_.push_back(it);
        } else if (const auto* cam = dynamic_cast<const engine::Camera*>(comp)) {
            // A forced camera shuts out all others. Without one the greatest depth wins and the
            // first found keeps a tie: of depths 0, 2, 2 the second camera is taken.
            if (forced_camera_ ? cam == forced_camera_ : !camera_ || cam->depth > camera_->depth) {
                camera_ = cam;
                camera_model_ = world;
            }
        } else if (const auto* light = dynamic_cast<const engine::Light*>(comp)) {
            if (light->type == engine::LightType::Directional) {
                // The first directional light in tree order is the sun; later ones are ignored.
                if (!sun_) {
                    sun_ = light;
                    sun_forward_ = column(world, 2).normalized();
                }
            } else if (light->type == engine::LightType::Point && lights_.size() < 64) {
                // The two lists run in parallel and must change together. Point lights past 64 are
                // ignored.
                lights_.push_back(light);
                light_positions_.push_back(column(world, 3));
            }
        } else if (const auto* line = dynamic_cast<const engine::LineRenderer*>(comp)) {
            // The object's matrix is not kept for lines or particles: their passes use the stored
            // positions as world positions.
            lines_.push_back(line);
        } else if (const auto* ps = dynamic_cast<const engine::ParticleSystem*>(comp)) {
            particles_.push_back(ps);
        }
    }
    for (const engine::SceneObject* child : o.children())
        if (child->active_self() && !child->destroying()) collect(*child, world);
}

// ---- still meshes ------------------------------------------------------------------------------

void WorldRenderer::track(Item& it) {
    // One record per renderer remembers what it looked like at the last draw. It reads the mesh's
    // serial, so mesh_for must have run first.
    auto [pos, fresh] = tracks_.try_emplace(it.renderer);
    Track& t = pos->second;
    // The instance is compared bit for bit, on purpose: a -0 that turns +0 counts as a change, which
    // costs one regrouping and never keeps a stale look.
    // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
    const bool same_instance = std::memcmp(&t.instance, &it.instance, sizeof(Instance)) == 0;
    const bool same = !fresh && t.mesh == it.mesh && t.serial == it.mesh->serial && t.texture == it.texture &&
                      same_instance;
    if (!same) {
        t.instance = it.instance;
        t.mesh = it.mesh;
        t.serial = it.mesh->serial;
        t.texture = it.texture;
        // A mesh first seen counts as still (most of a scene never moves, and so its groups are
        // made with its first frame); one that changes waits till it has kept still a while.
        t.still = fresh ? kStillDraws : 0;
    } else if (t.still < kStillDraws) {
        // After a change the count starts at 0 and rises by one for each unchanged draw, so an
        // item that changed at draw 10 is still again at draw 55.
        ++t.still;
    }
    t.seen = draws_;
    it.still = t.still >= kStillDraws;
}

// Tests a sphere against six planes and rejects it when it lies wholly behind one. At distance -3
// a radius of 2 is outside and a radius of 4 is kept. Distances compare with the radius only if
// the plane normals have unit length. A sphere near a corner may pass though it is out of view,
// which costs a draw but loses nothing.
bool WorldRenderer::inside(const float planes[6][4], const Vec3& c, float radius) const {
    for (int p = 0; p < 6; ++p)
        if (planes[p][0] * c.x + planes[p][1] * c.y + planes[p][2] * c.z + planes[p][3] < -radius)
            return false;
    return true;
}

// Still, small, opaque meshes go into the group of their cell, texture and lighting; a group whose
// members changed is made again.
void WorldRenderer::gather_groups() {
    grouped_.clear();
    frame_groups_.clear();
    for (Item& it : items_) {
        it.group = nullptr;
        if (!it.still || !it.merged || it.transparent) continue;
        // floor, not truncation, so that x = -10 falls in cell -1 and x = 10 in cell 0. The cast
        // wraps -1 to 65535, which fits its 16 bits of the key.
        const auto cx =
            static_cast<std::uint16_t>(static_cast<std::int32_t>(std::floor(it.center.x / kCell)));
        const auto cz =
            static_cast<std::uint16_t>(static_cast<std::int32_t>(std::floor(it.center.z / kCell)));
        const std::uint64_t key = static_cast<std::uint64_t>(cx) << 48 |
                                  static_cast<std::uint64_t>(cz) << 32 |
                                  static_cast<std::uint64_t>(it.texture) << 1 | (it.unlit ? 1u : 0u);
        // Pointers to this entry are kept below, so groups_ must leave its elements in place while
        // others are added.
        Group& g = groups_[key];
        // The first member met in this draw resets what the last draw left. built is kept, to
        // compare the new hash with.
        if (g.seen != draws_) {
            g.seen = draws_;
            g.hash = RunningHash{}.value;
            g.members = 0;
            g.texture = it.texture;
            g.unlit = it.unlit;
            frame_groups_.push_back(&g);
        }
        // The hash covers mesh, upload and instance of every member in order, so a member that
        // joins, leaves or changes alters it.
        RunningHash h{g.hash};
        h.add_address(it.mesh);
        h.add(&it.mesh->serial, sizeof it.mesh->serial);
        h.add(&it.instance, sizeof it.instance);
        g.hash = h.value;
        ++g.members;
        it.group = &g;
        grouped_.push_back(&it);
    }
    // By group, and in each in the order they were gathered (the order their hash was made in).
    std::sort(grouped_.begin(), grouped_.end(), [](const Item* a, const Item* b) {
        return a->group != b->group ? a->group < b->group : a < b;
    });
    for (std::size_t i = 0; i < grouped_.size();) {
        std::size_t j = i + 1;
        while (j < grouped_.size() && grouped_[j]->group == grouped_[i]->group) ++j;
        // An unchanged group costs its hashing alone; its buffers are used as they are.
        if (Group& g = *grouped_[i]->group; g.hash != g.built) build_group(g, i, j);
        i = j;
    }
}

// Joins grouped_[from, to), which must be the members of g, into one vertex and index list and
// stores it in the group's own buffers.
void WorldRenderer::build_group(Group& g, std::size_t from, std::size_t to) {
    ++stats_.group_builds;
    merged_vertices_.clear();
    merged_indices_.clear();
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (std::size_t k = from; k < to; ++k) {
        const Item& it = *grouped_[k];
        append_merged(it);
        const Vec3 r{it.radius, it.radius, it.radius}, a = it.center - r, b = it.center + r;
        lo = {std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z)};
        hi = {std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)};
    }
    g.center = (lo + hi) * 0.5f;
    g.radius = 0;
    // The sphere must hold the members' spheres, not just their centres. Two of radius 1 at x = 0
    // and x = 10 give centre 5 and radius 5 + 1 = 6.
    for (std::size_t k = from; k < to; ++k)
        g.radius = std::max(g.radius, distance(grouped_[k]->center, g.center) + grouped_[k]->radius);
    // Made once per group. Later builds refill the same buffer names, so the attribute setup stays
    // good.
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        merged_attributes(kMergedFloats * sizeof(float));
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    fill_buffer(GL_ARRAY_BUFFER, merged_vertices_.data(), merged_vertices_.size() * sizeof(float),
                g.vertex_bytes, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    fill_buffer(GL_ELEMENT_ARRAY_BUFFER, merged_indices_.data(),
                merged_indices_.size() * sizeof(std::uint32_t), g.index_bytes, GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(merged_indices_.size());
    // Set last, to mark the buffers as current. still_shadow_pass hashes this value, so a rebuilt
    // group also causes the still shadow map to be drawn again.
    g.built = g.hash;
}

}  // namespace render
