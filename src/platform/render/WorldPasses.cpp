/*
 * Runs the passes of a draw over the gathered lists: shadow maps, opaque meshes, sky, transparent
 * meshes, lines and particles. shadow_pass fits the sun's view, refreshes a map of still casters
 * and, over a copy of it, a map with the moving ones; shadow_source_ tells the camera's pass which
 * to sample. It has to come before opaque_and_transparent_pass, which reads that choice and
 * v.light_vp. order_, visible_groups_ and scratch_ are refilled by one pass after another, so
 * nothing in them carries over. The camera passes bind no framebuffer: the shadow passes may leave
 * their own bound, and the caller must set the target and viewport again.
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

// Makes both maps at the first call and resizes them in place when the resolution changes.
// Framebuffer 0 is left bound after that work.
void WorldRenderer::ensure_shadow_map(int resolution) {
    if (shadow_map_ && shadow_resolution_ == resolution) return;
    if (!shadow_map_) {
        glGenTextures(1, &shadow_map_);
        glGenFramebuffers(1, &shadow_fbo_);
        glGenTextures(1, &static_shadow_map_);
        glGenFramebuffers(1, &static_shadow_fbo_);
    }
    shadow_resolution_ = resolution;
    // The new storage is empty, so the old keys must not match any more; clearing them makes both
    // maps be drawn again.
    shadow_key_ = static_shadow_key_ = 0;
    for (const auto& [map, fbo] :
         {std::pair{shadow_map_, shadow_fbo_}, std::pair{static_shadow_map_, static_shadow_fbo_}}) {
        glBindTexture(GL_TEXTURE_2D, map);
        // Both maps need the same size and depth format, as the moving pass copies one into the
        // other with a depth blit.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, resolution, resolution, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Sampling returns the result of a depth comparison, not the depth: a point passes when it
        // is no farther from the sun than the stored caster.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map, 0);
        // There is no colour attachment, so colour drawing and reading are turned off for this
        // framebuffer.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// ---- shadows -----------------------------------------------------------------------------------

// An orthographic view of the part of the camera's view within the shadow distance.
void WorldRenderer::shadow_pass(View& v) {
    const engine::QualityLevel& q = v.q;
    ensure_shadow_map(q.shadow_resolution);
    // The map covers the view within the shadow distance. Its centre moves in steps of an
    // eighth of its size (the map is that much larger), so while the sun and the casters
    // keep still the map stays valid and is not drawn again.
    const float step = q.shadow_distance * 0.6f / 8;
    // For a shadow distance of 100 the step is 7.5 and the radius 67.5. Snapping moves the centre
    // by at most half a step on each axis, which the extra step of radius takes up.
    const float radius = q.shadow_distance * 0.6f + step;
    const Vec3 sun_travel = v.sun_travel;
    Vec3 center = eye_ + v.forward * (q.shadow_distance * 0.5f);
    // With the sun almost straight overhead its direction is nearly parallel to the y axis and the
    // cross product would vanish, so z serves as up instead.
    const Vec3 lup = std::abs(sun_travel.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    const Vec3 lright = cross(lup, sun_travel).normalized();
    const Vec3 lupv = cross(sun_travel, lright);
    // Snapped along the light's own axes, depth included, so that light_vp stays the same bit for
    // bit while the camera moves within a step. With a step of 7.5, both 20 and 24 round to 22.5.
    // The still map's key holds this matrix, so any smaller movement in it would redraw the map.
    const float cx = std::round(dot(center, lright) / step) * step,
                cy = std::round(dot(center, lupv) / step) * step,
                cz = std::round(dot(center, sun_travel) / step) * step;
    center = lright * cx + lupv * cy + sun_travel * cz;
    // The light's eye stands this far behind the centre and sees twice as far, which leaves 150
    // units beyond the radius for tall or distant casters towards the sun. A radius of 67.5 gives
    // a depth of 217.5 and a far plane at 435.
    const float depth = radius + 150;
    v.light_vp =
        mul(ortho(radius, 0.1f, 2 * depth), view_from(lright, lupv, sun_travel, center - sun_travel * depth));
    float lp[6][4];
    frustum_planes(v.light_vp, lp);
    // still_shadow_pass runs first, as an argument: the moving pass needs its key and copies from
    // the map it has just brought up to date.
    moving_shadow_pass(v, lp, still_shadow_pass(v, lp), radius);
}

// Sets the target and state for drawing depth from the sun. The moving pass asks for no clearing,
// because the still casters' depth copied into its map must stay.
void WorldRenderer::begin_shadow(const View& v, GLuint fbo, bool clear) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, v.q.shadow_resolution, v.q.shadow_resolution);
    if (clear) glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth a little away from the sun, so that a lit surface does not shadow
    // itself. The callers switch the offset off after drawing.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(depth_program_);
    glUniformMatrix4fv(glGetUniformLocation(depth_program_, "u_view_proj"), 1, GL_FALSE, v.light_vp.m);
}

namespace {

// Shadow casters by mesh, the merged ones last.
constexpr auto by_mesh = [](const auto* a, const auto* b) {
    // false sorts before true. Items of one mesh come together for instancing, and the merged ones
    // form a single run at the end, which draw_batches draws in one call.
    return a->merged != b->merged ? a->merged < b->merged : a->mesh < b->mesh;
};

}  // namespace

// The still casters have a map of their own, drawn again only when they or the sun's view
// change; the moving ones are drawn each time over a copy of it. Returns the hash of what the
// still map holds, for the moving casters to add to.
std::uint64_t WorldRenderer::still_shadow_pass(const View& v, const float lp[6][4]) {
    // The key starts with the sun's matrix and the resolution, since a change in either makes the
    // whole map wrong even if no caster moved.
    RunningHash key;
    key.add(v.light_vp.m, sizeof v.light_vp.m);
    key.add(&v.q.shadow_resolution, sizeof v.q.shadow_resolution);
    visible_groups_.clear();
    // Groups hold opaque items only, so unlit is the one thing left that stops them casting.
    for (Group* g : frame_groups_)
        if (!g->unlit && inside(lp, g->center, g->radius)) {
            visible_groups_.push_back(g);
            key.add_address(g);
            key.add(&g->built, sizeof g->built);
            stats_.shadow_casters += g->members;
        }
    // Still casters not in a group: the large meshes (the ground, hills, houses).
    order_.clear();
    // The list is built even when the map turns out to be current, as the key is made from it.
    for (const Item& it : items_) {
        if (!it.casts || it.group || !it.still || !inside(lp, it.center, it.radius)) continue;
        order_.push_back(&it);
        key.add_address(it.mesh);
        key.add(&it.mesh->serial, sizeof it.mesh->serial);
        key.add(it.instance.model, sizeof it.instance.model);
    }
    stats_.shadow_casters += static_cast<int>(order_.size());
    if (key.value != static_shadow_key_) {
        static_shadow_key_ = key.value;
        ++stats_.static_shadow_draws;
        // The moving map was a copy of the old still map, so all of it is now out of date; the
        // next moving pass will copy the full square.
        shadow_dirty_ = {0, 0, v.q.shadow_resolution, v.q.shadow_resolution};
        begin_shadow(v, static_shadow_fbo_, true);
        draw_groups(true);
        std::sort(order_.begin(), order_.end(), by_mesh);
        draw_batches(shadow_buffer_, true);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    return key.value;
}

void WorldRenderer::moving_shadow_pass(const View& v, const float lp[6][4], std::uint64_t still_key,
                                       float radius) {
    // Starting from the still key means that a redrawn still map also forces the moving map to be
    // drawn again.
    RunningHash key{still_key};
    order_.clear();
    for (const Item& it : items_) {
        if (!it.casts || it.still || !inside(lp, it.center, it.radius)) continue;
        order_.push_back(&it);
        key.add_address(it.mesh);
        key.add(&it.mesh->serial, sizeof it.mesh->serial);
        key.add(it.instance.model, sizeof it.instance.model);
    }
    stats_.shadow_casters += static_cast<int>(order_.size());
    // Without moving casters the still map is sampled directly and the copy is left alone,
    // together with its key.
    shadow_source_ = order_.empty() ? static_shadow_map_ : shadow_map_;
    if (order_.empty() || key.value == shadow_key_) return;
    shadow_key_ = key.value;
    ++stats_.shadow_draws;
    std::sort(order_.begin(), order_.end(), by_mesh);
    // Where the moving casters fall in the map, in texels: only there does it differ from
    // the still casters' map, so only there is it put back before they are drawn again.
    const int res = v.q.shadow_resolution;
    // Clip coordinates run from -1 to 1, so (clip + 1) * res / 2 gives the texel: at 1024, clip 0
    // is texel 512 and clip 0.25 is texel 640.
    const float texels = static_cast<float>(res) * 0.5f;
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (const Item* it : order_) {
        const Vec3 c = transform(v.light_vp, it->center);
        // The view is orthographic and its half width, radius, maps to 1, so a length shrinks by
        // the same factor at any depth. A caster of radius 6.75 in a map of 67.5 takes 0.1 to each
        // side of its centre.
        const float r = it->radius / radius;
        for (int a = 0; a < 2; ++a) {
            const float x = a ? c.y : c.x;
            lo[a] = std::min(lo[a], x - r), hi[a] = std::max(hi[a], x + r);
        }
    }
    auto texel = [&](float clip) { return std::clamp(static_cast<int>((clip + 1) * texels), 0, res); };
    // The two spare texels make up for the fractions cut off in the cast to int.
    const TexelRect moving{texel(lo[0]) - 2, texel(lo[1]) - 2, texel(hi[0]) + 2, texel(hi[1]) + 2};
    // What was drawn over the still depth last time, or the whole map after a still redraw.
    // Outside it the two maps agree, so restoring this area is enough even if the casters have
    // moved elsewhere.
    const TexelRect& d = shadow_dirty_;
    if (d.x1 > d.x0 && d.y1 > d.y0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_shadow_fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadow_fbo_);
        // Depth can be copied only with GL_NEAREST.
        glBlitFramebuffer(d.x0, d.y0, d.x1, d.y1, d.x0, d.y0, d.x1, d.y1, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    }
    // d refers to this same member, so it may be overwritten only after the copy above. The new
    // area is cut to the map and remembered for the next restore.
    shadow_dirty_ = {std::max(moving.x0, 0), std::max(moving.y0, 0), std::min(moving.x1, res),
                     std::min(moving.y1, res)};
    begin_shadow(v, shadow_fbo_, false);
    draw_batches(shadow_buffer_, true);
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// ---- the camera's view --------------------------------------------------------------------------

// The sky goes after the opaque world, behind it: only the pixels nothing covers pay for it.
void WorldRenderer::sky_pass(const View& v) {
    // Leaves depth writes and culling off; the opaque and transparent pass turns them back on for
    // what follows.
    glEnable(GL_DEPTH_TEST);
    // LEQUAL lets a fragment at exactly the cleared far depth pass, where LESS would reject it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glUseProgram(sky_program_);
    const float t = half_extent(v.fov);
    uniform3(sky_program_, "u_right", v.right);
    uniform3(sky_program_, "u_up", v.up);
    uniform3(sky_program_, "u_forward", v.forward);
    // Half the view's height at distance 1, widened by the aspect ratio for the horizontal.
    glUniform2f(glGetUniformLocation(sky_program_, "u_extent"), t * v.aspect, t);
    uniform3(sky_program_, "u_zenith", v.zenith);
    uniform3(sky_program_, "u_horizon", v.horizon);
    uniform3(sky_program_, "u_ground", v.ground);
    uniform3(sky_program_, "u_sun_dir", v.to_sun);
    uniform3(sky_program_, "u_sun_color", v.sun_color);
    glBindVertexArray(sky_vao_);
    glUniform2i(glGetUniformLocation(sky_program_, "u_cells"), kSkyColumns, kSkyRows);
    // Six vertices a cell, two triangles: 16 * 24 * 6 = 2304.
    glDrawArrays(GL_TRIANGLES, 0, kSkyColumns * kSkyRows * 6);
    glBindVertexArray(0);
}

// The four point lights nearest the camera go first.
void WorldRenderer::nearest_point_lights() {
    // A selection sort stopped after four places: every place is compared with all lights behind
    // it, and the rest stay in no particular order. Lights and positions are swapped together to
    // keep the lists matched. With fewer than four lights all of them are sorted.
    const std::size_t count = std::min<std::size_t>(lights_.size(), 4);
    for (std::size_t a = 0; a < count; ++a)
        for (std::size_t b = a + 1; b < lights_.size(); ++b)
            if (distance(light_positions_[b], eye_) < distance(light_positions_[a], eye_)) {
                std::swap(lights_[a], lights_[b]);
                std::swap(light_positions_[a], light_positions_[b]);
            }
}

// Fills uniforms_ and frame_variant_ for the draw. use_mesh_program copies the values into a
// program at its first use, so this has to come before any mesh is drawn in colour.
void WorldRenderer::mesh_uniforms(const View& v) {
    const engine::Environment& env = *v.env;
    MeshUniforms& u = uniforms_;
    u.view_proj = v.view_proj;
    u.light_vp = v.light_vp;
    u.sun_dir = v.to_sun;
    u.sun_color = v.sun_color;
    u.sky_ambient = v.ambient * env.ambient_intensity;
    // Light from below is 0.6 of that from the sky.
    u.ground_ambient = v.ambient * (env.ambient_intensity * 0.6f);
    u.eye = eye_;
    u.fog[0] = env.fog_start, u.fog[1] = env.fog_end, u.fog[2] = env.fog ? 1.f : 0.f;
    u.fog_color = v.fog_color;
    u.shadow[0] = v.shadows ? 1.f : 0.f;
    // Three quarters of a texel in texture coordinates: at 1024, 0.75 / 1024 is about 0.00073.
    u.shadow[1] = v.shadows ? 0.75f / static_cast<float>(v.q.shadow_resolution) : 0.f;
    u.shadow[2] = 0.0008f;
    nearest_point_lights();
    const std::size_t count = std::min<std::size_t>(lights_.size(), 4);
    // uniforms_ keeps its values between draws, and all four slots are sent whatever the count, so
    // unused ones are emptied first.
    std::fill(std::begin(u.point_pos), std::end(u.point_pos), 0.f);
    std::fill(std::begin(u.point_color), std::end(u.point_color), 0.f);
    for (std::size_t k = 0; k < count; ++k) {
        const Vec3 lp = light_positions_[k];
        u.point_pos[k * 4] = lp.x, u.point_pos[k * 4 + 1] = lp.y, u.point_pos[k * 4 + 2] = lp.z,
                        u.point_pos[k * 4 + 3] = lights_[k]->range;
        const Color c = lights_[k]->color;
        u.point_color[k * 4] = c.r * lights_[k]->intensity;
        u.point_color[k * 4 + 1] = c.g * lights_[k]->intensity;
        u.point_color[k * 4 + 2] = c.b * lights_[k]->intensity;
    }
    u.point_count = static_cast<int>(count);
    // The bits shared by the draw's lit meshes; draw_batches and draw_groups add kTextured
    // themselves. Shadows at 512 with one point light give kShadows | kPointLights, plus
    // kPixelLighting if the quality asks for it; the soft bit needs 1024 or more and no software
    // rasterizer.
    frame_variant_ = (v.shadows ? kShadows : 0) |
                     (v.shadows && v.q.shadow_resolution >= 1024 && !software_ ? kSoftShadows : 0) |
                     (count ? kPointLights : 0) | (v.q.pixel_lighting ? kPixelLighting : 0);
}

void WorldRenderer::opaque_and_transparent_pass(const View& v) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);  // left-handed world: faces wind clockwise seen from the front
    mesh_uniforms(v);
    glActiveTexture(GL_TEXTURE1);
    // Unit 1 is the one mesh_program gave to u_shadow_map.
    glBindTexture(GL_TEXTURE_2D, v.shadows ? shadow_source_ : 0);

    // The still groups in the view, nearest first, so what they hide fails the depth test early.
    visible_groups_.clear();
    for (Group* g : frame_groups_)
        if (inside(planes_, g->center, g->radius)) {
            // Measured to the near side of the sphere: a group 100 away with radius 30 counts as
            // 70. With the eye inside the sphere it is 0.
            g->distance = std::max(distance(g->center, eye_) - g->radius, 0.f);
            visible_groups_.push_back(g);
            stats_.drawn += g->members;
        }
    std::sort(visible_groups_.begin(), visible_groups_.end(),
              [](const Group* a, const Group* b) { return a->distance < b->distance; });
    stats_.static_groups = static_cast<int>(visible_groups_.size());
    // Sorts by what draw_batches compares when it builds a run, so that items able to share a call
    // lie next to each other.
    auto by_batch = [](const Item* a, const Item* b) {
        if (a->unlit != b->unlit) return a->unlit < b->unlit;
        if (a->texture != b->texture) return a->texture < b->texture;
        if (a->merged != b->merged) return a->merged < b->merged;
        return a->mesh < b->mesh;
    };
    // Two rounds over the same items: opaque with the groups, then transparent over the finished
    // picture. Grouped items are left out here, or they would be drawn twice.
    for (bool transparent : {false, true}) {
        order_.clear();
        for (const Item& it : items_)
            if (it.transparent == transparent && !it.group && inside(planes_, it.center, it.radius))
                order_.push_back(&it);
        std::sort(order_.begin(), order_.end(), by_batch);
        stats_.drawn += static_cast<int>(order_.size());
        if (transparent && !v.solid) {
            sky_pass(v);
            glEnable(GL_CULL_FACE);
            glDepthMask(GL_TRUE);
        }
        if (transparent) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            // Transparent surfaces are tested against the opaque depth but do not write their own,
            // so they cannot hide what is drawn after them.
            glDepthMask(GL_FALSE);
        }
        draw_batches(instance_buffer_, false);
        // Groups contain no transparent items, so they belong to the first round and are in place
        // before the sky is drawn.
        if (!transparent) draw_groups(false);
    }
}

// Route lines: flat ribbons lying across the horizontal, a little above what they follow.
void WorldRenderer::line_pass(const View& v) {
    // Builds all ribbons into one list, two triangles a segment and seven floats a vertex, and
    // draws them in one call.
    scratch_.clear();
    for (const engine::LineRenderer* line : lines_) {
        const auto& pts = line->positions;
        if (pts.size() < 2) continue;
        const Color c = line->color;
        for (std::size_t k = 0; k + 1 < pts.size(); ++k) {
            auto side_at = [&](std::size_t i) {
                // The direction at a point runs from its previous to its next neighbour, clamped
                // at the ends: of four points, point 1 uses pts[2] - pts[0] and point 3 uses
                // pts[3] - pts[2]. Two segments meeting at a point thus get the same edge there
                // and join without a gap.
                const Vec3 d = (pts[std::min(i + 1, pts.size() - 1)] - pts[i > 0 ? i - 1 : 0]);
                Vec3 s = cross(Vec3{0, 1, 0}, d).normalized();
                // Where the line runs straight up or its points coincide there is no sideways
                // direction from the cross product, so the camera's right is used.
                return (s.length() < 0.5f ? v.right : s) * (line->width * 0.5f);
            };
            const Vec3 lift{0, 0.05f, 0};
            const Vec3 a = pts[k] + lift, b = pts[k + 1] + lift, sa = side_at(k), sb = side_at(k + 1);
            for (const Vec3& p : {a - sa, a + sa, b + sb, a - sa, b + sb, b - sb})
                scratch_.insert(scratch_.end(), {p.x, p.y, p.z, c.r, c.g, c.b, c.a});
        }
    }
    if (scratch_.empty()) return;
    const engine::Environment& env = *v.env;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Negative values pull the ribbon's depth towards the viewer, so it wins over the ground it
    // lies on.
    glPolygonOffset(-1, -4);
    glUseProgram(line_program_);
    glUniformMatrix4fv(glGetUniformLocation(line_program_, "u_view_proj"), 1, GL_FALSE, v.view_proj.m);
    uniform3(line_program_, "u_eye", eye_);
    glUniform4f(glGetUniformLocation(line_program_, "u_fog"), env.fog_start, env.fog_end, env.fog ? 1.f : 0.f,
                0);
    uniform3(line_program_, "u_fog_color", v.fog_color);
    glBindVertexArray(line_vao_);
    line_buffer_.upload(scratch_.data(), scratch_.size() * sizeof(float));
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(scratch_.size() / 7));
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void WorldRenderer::particle_pass(const View& v) {
    scratch_.clear();
    for (const engine::ParticleSystem* ps : particles_)
        for (const auto& pt : ps->particles()) {
            // The share of its life a particle has used, kept within 0 to 1; one with no lifetime
            // counts as finished. At age 0.5 of a life of 2, t is 0.25, and a size going from 1 to
            // 3 is 1.5.
            const float t = pt.life > 0 ? std::clamp(pt.age / pt.life, 0.f, 1.f) : 1.f;
            const float size = ps->size + (ps->end_size - ps->size) * t;
            const Color a = ps->color, b = ps->end_color;
            scratch_.insert(scratch_.end(),
                            {pt.position.x, pt.position.y, pt.position.z, size, a.r + (b.r - a.r) * t,
                             a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t});
        }
    if (scratch_.empty()) return;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glUseProgram(particle_program_);
    glUniformMatrix4fv(glGetUniformLocation(particle_program_, "u_view_proj"), 1, GL_FALSE, v.view_proj.m);
    uniform3(particle_program_, "u_right", v.right);
    uniform3(particle_program_, "u_up", v.up);
    glBindVertexArray(particle_vao_);
    particle_buffer_.upload(scratch_.data(), scratch_.size() * sizeof(float));
    // glVertexAttribPointer records the buffer bound at the time, so the particle buffer must be
    // bound before the pointers are set.
    glBindBuffer(GL_ARRAY_BUFFER, particle_buffer_.id());
    // Location 1 reads position and size from byte 0, location 2 the colour from byte 16, in
    // records of eight floats.
    for (int i = 1; i <= 2; ++i)
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                              reinterpret_cast<const void*>(static_cast<std::uintptr_t>((i - 1) * 16)));
    // Six corners for every particle, with one instance per eight floats in the list.
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(scratch_.size() / 8));
}

}  // namespace render
