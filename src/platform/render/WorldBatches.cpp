/*
 * Turns the items and groups gathered for a draw into GL calls, choosing a shader variant for each
 * run. draw_batches cuts order_ into runs of neighbours that can share a call, then sends a run
 * either to draw_merged, which joins small meshes into one vertex list, or to an instanced call on
 * the mesh's own buffers. draw_groups draws the ready-made buffers of visible_groups_. For colour
 * both go through use_mesh_program, which needs uniforms_ and frame_variant_ filled beforehand;
 * for shadows they leave the program that is already in use.
 */
#include "platform/render/WorldRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/Log.h"
#include "platform/render/Shaders.h"
#include "platform/render/WorldParts.h"

namespace render {

using engine::Color;
using engine::Vec3;
using namespace world;

// Compiled at the first request and kept by variant number. A failure is kept as well: later
// requests return 0 at once and leave error as it was.
GLuint WorldRenderer::mesh_program(int variant, std::string& error) {
    MeshProgram& m = mesh_programs_[variant];
    if (m.id || m.failed) return m.id;
    std::string defines;
    for (const auto& [bit, name] :
         {std::pair{kTextured, "TEXTURED"}, std::pair{kUnlit, "UNLIT"}, std::pair{kShadows, "SHADOWS"},
          std::pair{kSoftShadows, "SOFT_SHADOWS"}, std::pair{kPointLights, "POINT_LIGHTS"},
          std::pair{kPixelLighting, "PIXEL_LIGHTING"}})
        if (variant & bit) defines += std::string("#define ") + name + "\n";
    // Both stages share the lighting functions.
    const std::string vertex = std::string(shaders::mesh_lighting) + shaders::mesh_vert,
                      fragment = std::string("precision highp float;\n") + shaders::mesh_lighting +
                                 shaders::mesh_frag;
    m.id = build_program("mesh", vertex.c_str(), fragment.c_str(), error, defines);
    if (!m.id) {
        m.failed = true;
        return 0;
    }
    // Sampler units are stored in the program, so setting them once is enough, but the program
    // must be in use for it. Unit 0 takes the item's texture and unit 1 the shadow map, as the
    // drawing code binds them.
    glUseProgram(m.id);
    glUniform1i(glGetUniformLocation(m.id, "u_texture"), 0);
    glUniform1i(glGetUniformLocation(m.id, "u_shadow_map"), 1);
    return m.id;
}

// Folds variants that would look the same into one program. Unlit drops every lighting bit, so
// kUnlit | kTextured | kShadows becomes kUnlit | kTextured; soft shadows without shadows lose the
// soft bit.
int WorldRenderer::normalized(int variant) {
    if (variant & kUnlit) return variant & (kUnlit | kTextured);
    return variant & kShadows ? variant : variant & ~kSoftShadows;
}

// Compiles just the variants that are their own normal form, the ones drawing can ask for, and
// stops at the first failure with its message in error.
bool WorldRenderer::build_all_mesh_programs(std::string& error) {
    for (int v = 0; v < kVariants; ++v)
        if (normalized(v) == v && !mesh_program(v, error)) return false;
    return true;
}

// Puts the variant's program in use, compiling it if needed. False means the caller must skip the
// draw; the failure is logged once, since m.failed answers later calls.
bool WorldRenderer::use_mesh_program(int variant) {
    MeshProgram& m = mesh_programs_[variant];
    if (!m.id) {
        if (m.failed) return false;
        std::string error;
        if (!mesh_program(variant, error)) {
            engine::log_error("renderer: " + error);
            return false;
        }
    }
    glUseProgram(m.id);
    // The uniforms are sent once per program for a value of frames_. A change to uniforms_ after
    // that first use does not reach the program until frames_ changes.
    if (m.frame == frames_) return true;
    m.frame = frames_;
    const GLuint p = m.id;
    const MeshUniforms& u = uniforms_;
    glUniformMatrix4fv(glGetUniformLocation(p, "u_view_proj"), 1, GL_FALSE, u.view_proj.m);
    glUniformMatrix4fv(glGetUniformLocation(p, "u_light_vp"), 1, GL_FALSE, u.light_vp.m);
    uniform3(p, "u_sun_dir", u.sun_dir);
    uniform3(p, "u_sun_color", u.sun_color);
    uniform3(p, "u_sky_ambient", u.sky_ambient);
    uniform3(p, "u_ground_ambient", u.ground_ambient);
    uniform3(p, "u_eye", u.eye);
    glUniform4fv(glGetUniformLocation(p, "u_fog"), 1, u.fog);
    uniform3(p, "u_fog_color", u.fog_color);
    glUniform4fv(glGetUniformLocation(p, "u_shadow"), 1, u.shadow);
    glUniform1i(glGetUniformLocation(p, "u_point_count"), u.point_count);
    glUniform4fv(glGetUniformLocation(p, "u_point_pos"), 4, u.point_pos);
    glUniform4fv(glGetUniformLocation(p, "u_point_color"), 4, u.point_color);
    return true;
}

// Small meshes are put together on the CPU, already placed in the world, and drawn in one call:
// a software rasterizer pays more for each instance of an instanced draw than for the few
// vertices it has.
void WorldRenderer::append_merged(const Item& it) {
    // Needs the mesh's CPU copy; a mesh without one adds nothing.
    const GpuMesh& g = *it.mesh;
    Mat4 m;
    std::memcpy(m.m, it.instance.model, sizeof m.m);
    const Vec3 c0 = column(m, 0), c1 = column(m, 1), c2 = column(m, 2);
    // A normal goes through the model's rotation and the inverse of its scale.
    const float s2[3] = {dot(c0, c0), dot(c1, c1), dot(c2, c2)};
    // Taken before the vertices are added: the mesh's indices count from 0, so with 24 vertices
    // already in the list its index 3 becomes 27.
    const auto base = static_cast<std::uint32_t>(merged_vertices_.size() / kMergedFloats);
    const std::size_t n = g.cpu_vertices.size() / 8;
    for (std::size_t v = 0; v < n; ++v) {
        const float* src = &g.cpu_vertices[v * 8];
        const Vec3 at = transform(m, {src[0], src[1], src[2]});
        // Dividing by the squared scale and then applying the model, which multiplies by the scale
        // once, leaves the inverse scale. With x scaled by 2, normal (1, 1, 0) becomes (0.25, 1,
        // 0) and then (0.5, 1, 0) before rotation. The floor of 1e-8 avoids dividing by zero on a
        // flattened axis. The result is not of unit length.
        const Vec3 normal =
            transform_direction(m, {src[3] / std::max(s2[0], 1e-8f), src[4] / std::max(s2[1], 1e-8f),
                                    src[5] / std::max(s2[2], 1e-8f)});
        const float out[kMergedFloats] = {at.x,
                                          at.y,
                                          at.z,
                                          normal.x,
                                          normal.y,
                                          normal.z,
                                          src[6],
                                          src[7],
                                          it.instance.color[0],
                                          it.instance.color[1],
                                          it.instance.color[2],
                                          it.instance.color[3],
                                          it.instance.params[0],
                                          it.instance.params[1],
                                          it.instance.params[2],
                                          it.instance.params[3]};
        merged_vertices_.insert(merged_vertices_.end(), std::begin(out), std::end(out));
    }
    for (const std::uint32_t index : g.cpu_indices) merged_indices_.push_back(base + index);
}

// Draws order_[from, to) as one mesh. The lists it fills are also build_group's working space, so
// their contents do not outlast the call.
void WorldRenderer::draw_merged(std::size_t from, std::size_t to, bool shadow) {
    merged_vertices_.clear();
    merged_indices_.clear();
    for (std::size_t k = from; k < to; ++k) append_merged(*order_[k]);
    if (merged_indices_.empty()) return;
    glBindVertexArray(merged_vao_);
    merged_vertex_buffer_.upload(merged_vertices_.data(), merged_vertices_.size() * sizeof(float));
    merged_index_buffer_.upload(merged_indices_.data(), merged_indices_.size() * sizeof(std::uint32_t));
    // The index buffer binding belongs to the bound vertex array, so merged_vao_ has to be bound
    // by now.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, merged_index_buffer_.id());
    // The placement is in the vertices: the model matrix is the identity.
    identity_model();
    if (!shadow) {
        glActiveTexture(GL_TEXTURE0);
        // The first item's texture serves the whole run, because draw_batches ends a run where the
        // texture changes.
        glBindTexture(GL_TEXTURE_2D, order_[from]->texture);
        ++stats_.batches;
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(merged_indices_.size()), GL_UNSIGNED_INT, nullptr);
}

// With upload off, the buffer must already hold the instances of order_ in the same order, since
// runs find their data by position.
void WorldRenderer::draw_batches(StreamBuffer& buffer, bool shadow, bool upload) {
    if (order_.empty()) return;
    if (upload) {
        instances_.clear();
        // Merged items are copied too, though their draw does not read them: position i in the
        // buffer has to match position i in order_.
        for (const Item* it : order_) instances_.push_back(it->instance);
        buffer.upload(instances_.data(), instances_.size() * sizeof(Instance));
    }
    std::size_t i = 0;
    while (i < order_.size()) {
        std::size_t j = i + 1;
        const bool merged = order_[i]->merged;
        auto same_look = [&](const Item* b) {
            return shadow || (b->texture == order_[i]->texture && b->unlit == order_[i]->unlit);
        };
        // Merged items may differ in mesh within a run; the others must share one. Only neighbours
        // are compared, so an unsorted order_ draws correctly but in more calls.
        while (j < order_.size() && same_look(order_[j]) &&
               (merged ? order_[j]->merged : order_[j]->mesh == order_[i]->mesh))
            ++j;
        if (!shadow) {
            const int variant = order_[i]->unlit ? kUnlit | (order_[i]->texture ? kTextured : 0)
                                                 : frame_variant_ | (order_[i]->texture ? kTextured : 0);
            // A variant that cannot be built costs its own run; the rest are still drawn.
            if (!use_mesh_program(normalized(variant))) {
                i = j;
                continue;
            }
        }
        if (merged) {
            draw_merged(i, j, shadow);
            i = j;
            continue;
        }
        const GpuMesh& g = *order_[i]->mesh;
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, buffer.id());
        // The run's first instance is reached by moving the attribute pointers, not by a base
        // instance. They are part of the mesh's vertex array, so they are set anew for every run:
        // six vec4s at locations 3 to 8, 16 bytes apart.
        const std::size_t base = i * sizeof(Instance);
        for (int k = 0; k < 6; ++k)
            glVertexAttribPointer(3 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<const void*>(base + static_cast<std::size_t>(k) * 16));
        if (!shadow) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, order_[i]->texture);
            ++stats_.batches;
        }
        glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(j - i));
        i = j;
    }
    glBindVertexArray(0);
}

// The groups of `visible_groups_`, in its order; for the shadow map only their depth.
void WorldRenderer::draw_groups(bool shadow) {
    // Group vertices are already placed in the world, so one identity matrix serves them all.
    identity_model();
    // The opaque pass leaves unit 1 active when it has no loose items to draw; without this line a
    // group's texture would replace the shadow map there.
    glActiveTexture(GL_TEXTURE0);
    for (const Group* g : visible_groups_) {
        if (!g->count) continue;
        if (!shadow) {
            const int variant = g->unlit ? kUnlit | (g->texture ? kTextured : 0)
                                         : frame_variant_ | (g->texture ? kTextured : 0);
            if (!use_mesh_program(normalized(variant))) continue;
            glBindTexture(GL_TEXTURE_2D, g->texture);
            ++stats_.batches;
        }
        glBindVertexArray(g->vao);
        glDrawElements(GL_TRIANGLES, g->count, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
}

}  // namespace render
