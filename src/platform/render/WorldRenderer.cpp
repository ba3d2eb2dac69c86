/*
 * Draws one picture of the 3D world with OpenGL. Once init has built the shaders and vertex
 * layouts, draw collects the scene into per-draw lists, turns the camera, sun and sky into a View,
 * and hands that View to the shadow, mesh, line and particle passes. The passes also share members
 * such as camera_, sun_, eye_ and planes_, so collecting must come first and the View second. The
 * picture goes straight to output_ or through a renderbuffer target that is copied there at the
 * end. draw_view runs the same path with another camera, and buffers no longer used are freed
 * every 600 draws.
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

namespace world {

// Describes one interleaved vertex of 16 floats to the bound vertex array and array buffer. A size
// of 0 skips slots 3 to 6, which identity_model fills with constants instead. Offsets count
// floats, so slot 7 starts at 8 * 4 = 32 bytes. A change to this layout must be matched by
// kMergedFloats.
void merged_attributes(GLsizei stride) {
    const int sizes[] = {3, 3, 2, 0, 0, 0, 0, 4, 4}, offsets[] = {0, 3, 6, 0, 0, 0, 0, 8, 12};
    for (int a = 0; a < 9; ++a) {
        if (!sizes[a]) continue;
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offsets[a] * 4)));
    }
}

// Works on whatever buffer is bound to target, and capacity must be the record kept for that same
// buffer. Storage only grows: 100 bytes after 400 overwrite the front and leave 300 old bytes
// behind, so the caller must draw by its own count. Zero bytes change nothing.
void fill_buffer(GLenum target, const void* data, std::size_t bytes, std::size_t& capacity, GLenum usage) {
    if (bytes > capacity) {
        capacity = bytes;
        glBufferData(target, static_cast<GLsizeiptr>(bytes), data, usage);
    } else if (bytes) {
        glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    }
}

// Sets the model matrix columns, slots 3 to 6, as constant attributes for vertices already placed
// in the world. They take effect only where those slots have no array enabled, and they belong to
// the context, not to a vertex array.
void identity_model() {
    for (int k = 0; k < 4; ++k)
        glVertexAttrib4f(3 + k, k == 0 ? 1.f : 0.f, k == 1 ? 1.f : 0.f, k == 2 ? 1.f : 0.f,
                         k == 3 ? 1.f : 0.f);
}

}  // namespace world

// ---- set-up ------------------------------------------------------------------------------------

WorldRenderer::~WorldRenderer() {
    // The GL context must still be current here, since the map entries hold bare names that
    // nothing else deletes.
    for (auto& [k, g] : meshes_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    for (const MeshProgram& m : mesh_programs_)
        if (m.id) glDeleteProgram(m.id);
    for (GLuint p : {depth_program_, sky_program_, line_program_, particle_program_})
        if (p) glDeleteProgram(p);
    // The glDelete calls ignore names that are 0, so objects that were never made need no test.
    GLuint vaos[] = {sky_vao_, line_vao_, particle_vao_, merged_vao_};
    glDeleteVertexArrays(4, vaos);
    if (quad_vbo_) glDeleteBuffers(1, &quad_vbo_);
    for (auto& [k, g] : groups_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    GLuint fbos[] = {shadow_fbo_, static_shadow_fbo_}, maps[] = {shadow_map_, static_shadow_map_};
    glDeleteFramebuffers(2, fbos);
    glDeleteTextures(2, maps);
    if (target_.fbo) glDeleteFramebuffers(1, &target_.fbo);
    GLuint rbs[] = {target_.color, target_.depth};
    glDeleteRenderbuffers(2, rbs);
}

bool WorldRenderer::init(std::string& error) {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // A null answer becomes an empty string, which matches none of the names below and so counts
    // as hardware.
    const std::string renderer = name ? name : "";
    for (const char* software : {"llvmpipe", "softpipe", "swrast"})
        if (renderer.find(software) != std::string::npos) {
            software_ = true;
            engine::log_info("renderer: " + renderer +
                             " rasterizes in software; no multisampling, soft shadows or light per pixel");
        }
    struct Source {
        GLuint* program;
        const char* name;
        const char* vs;
        const char* fs;
    };
    // The plainest mesh variant now, so a shader that does not compile stops the start; the
    // others when a batch first needs them.
    if (!mesh_program(0, error)) return false;
    const Source sources[] = {
        {&depth_program_, "shadow depth", shaders::depth_vert, shaders::depth_frag},
        {&sky_program_, "sky", shaders::sky_vert, shaders::sky_frag},
        {&line_program_, "line", shaders::line_vert, shaders::line_frag},
        {&particle_program_, "particle", shaders::particle_vert, shaders::particle_frag}};
    // Each program is stored in its member before the test, so when a later one fails the
    // destructor still frees those already built.
    for (const Source& s : sources)
        if (!(*s.program = build_program(s.name, s.vs, s.fs, error))) return false;
    glGenVertexArrays(1, &sky_vao_);
    glGenVertexArrays(1, &line_vao_);
    glBindVertexArray(line_vao_);
    // An attribute pointer records the array buffer bound at the time of the call, so the upload
    // has to come before the pointers. A line vertex is 7 floats: three at byte 0 and four at byte
    // 12.
    line_buffer_.upload(nullptr, 7 * sizeof(float) * 64);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float), reinterpret_cast<const void*>(12));
    glGenVertexArrays(1, &merged_vao_);
    glBindVertexArray(merged_vao_);
    merged_vertex_buffer_.upload(nullptr, kMergedFloats * sizeof(float) * 1024);
    merged_attributes(kMergedFloats * sizeof(float));
    glGenVertexArrays(1, &particle_vao_);
    glBindVertexArray(particle_vao_);
    // Two triangles covering -1 to 1, shared by all particles through slot 0.
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenBuffers(1, &quad_vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    particle_buffer_.upload(nullptr, 8 * sizeof(float) * 256);
    // Slots 1 and 2 read four floats each, at bytes 0 and 16 of a 32-byte record. The divisor of 1
    // moves them on once per instance, so all six corners of a particle see the same record.
    for (int i = 1; i <= 2; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                              reinterpret_cast<const void*>(static_cast<std::uintptr_t>((i - 1) * 16)));
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    items_.reserve(1024);
    order_.reserve(1024);
    instances_.reserve(1024);
    return true;
}

// ---- frame -------------------------------------------------------------------------------------

// A software rasterizer shades every sample of a multisampled target in full (at four samples a
// frame costs about three times as much) and pays for every shadow lookup and light worked out
// per pixel. There the edges stay unsmoothed, the shadow's edge is the map's own filtering and
// light is worked out per vertex (alike on flat faces). The shadow map's size and distance and
// the render scale stay the level's.
engine::QualityLevel WorldRenderer::drawn_quality() const {
    // The changes below go to a copy, so the quality level itself keeps its values.
    engine::QualityLevel q = engine::QualitySettings::current();
    if (software_) {
        q.msaa = 0;
        q.pixel_lighting = false;
    }
    return q;
}

bool WorldRenderer::ensure_target(Target& t, int w, int h, int samples) {
    if (t.fbo && t.width == w && t.height == h && t.samples == samples) return true;
    if (!t.fbo) {
        glGenFramebuffers(1, &t.fbo);
        glGenRenderbuffers(1, &t.color);
        glGenRenderbuffers(1, &t.depth);
    }
    // The object names stay the same when the size or sample count changes; only their storage is
    // replaced. Colour and depth must get the same sample count, or the framebuffer is not
    // complete.
    t.width = w, t.height = h, t.samples = samples;
    glBindRenderbuffer(GL_RENDERBUFFER, t.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok)
        engine::log_error("renderer: the off-screen target (" + std::to_string(samples) +
                          " samples) is incomplete");
    return ok;
}

void WorldRenderer::draw_view(const engine::Engine& engine, const engine::Camera& camera, GLuint framebuffer,
                              int width, int height) {
    // The same pass with this camera, into the framebuffer; no shadows, samples or scaling.
    // The main view's statistics stay those of the main view.
    const WorldStats main = stats_;
    // Only output_ and stats_ are put back. The lists, camera_, eye_ and planes_ keep this view's
    // values until the next draw fills them again.
    const GLuint output = output_;
    forced_camera_ = &camera;
    output_ = framebuffer;
    draw(engine, width, height);
    forced_camera_ = nullptr;
    output_ = output;
    stats_ = main;
}

void WorldRenderer::begin_draw(const engine::Engine& engine) {
    stats_ = {};
    ++draws_;
    items_.clear();
    lines_.clear();
    particles_.clear();
    lights_.clear();
    light_positions_.clear();
    // Cleared so that no pointer survives to a camera or light that has left the scene. Null is a
    // valid state afterwards: frame_view has defaults for both.
    camera_ = nullptr;
    sun_ = nullptr;
    const Mat4 identity;
    // A root that is inactive or being destroyed is skipped together with everything below it.
    for (const engine::SceneObject* root : engine.roots())
        if (root->active_self() && !root->destroying()) collect(*root, identity);
    gather_groups();
    if (++frames_ % 600 == 0) sweep();
}

void WorldRenderer::sweep() {
    std::erase_if(meshes_, [](auto& kv) {
        // The weak pointer tells whether the mesh still exists; the map's raw key must not be
        // followed. The GL names are deleted here because GpuMesh has no destructor to do it.
        if (!kv.second.source.expired()) return false;
        glDeleteVertexArrays(1, &kv.second.vao);
        glDeleteBuffers(1, &kv.second.vbo);
        glDeleteBuffers(1, &kv.second.ibo);
        return true;
    });
    // The test keeps the unsigned subtraction from wrapping round during the first 600 draws. At
    // draw 1200 the limit is 600: an entry last seen at 599 goes, one seen at 600 stays.
    const std::uint64_t gone = draws_ > 600 ? draws_ - 600 : 0;
    std::erase_if(tracks_, [&](auto& kv) { return kv.second.seen < gone; });
    std::erase_if(groups_, [&](auto& kv) {
        if (kv.second.seen >= gone) return false;
        glDeleteVertexArrays(1, &kv.second.vao);
        glDeleteBuffers(1, &kv.second.vbo);
        glDeleteBuffers(1, &kv.second.ibo);
        return true;
    });
}

// Besides the View it returns, this sets eye_ and planes_ for the later passes. It reads camera_
// and sun_, so begin_draw must have run.
WorldRenderer::View WorldRenderer::frame_view(int width, int height) {
    View v;
    v.q = drawn_quality();
    v.env = &engine::RenderSettings::environment();
    v.zenith = rgb(kZenith), v.horizon = rgb(kHorizon), v.ground = rgb(kHorizon) * 0.75f;
    if (const auto m = engine::RenderSettings::skybox()) {
        v.zenith = rgb(m->color);
        auto it = m->colors.find("_HorizonColor");
        // Without a horizon colour the zenith is taken 60% of the way to white: a channel of 0.5
        // becomes 0.8, and a ground derived from that 0.6.
        v.horizon = it != m->colors.end() ? rgb(it->second) : lerp(v.zenith, Vec3{1, 1, 1}, 0.6f);
        it = m->colors.find("_GroundColor");
        v.ground = it != m->colors.end() ? rgb(it->second) : v.horizon * 0.75f;
    }

    // Camera basis (a default view of the horizon when the scene has no camera).
    eye_ = {0, 1.7f, 0};
    float near_clip = 0.3f, far_clip = 1000;
    if (camera_) {
        // The model matrix may carry scale, so its axes are brought to unit length before they
        // form the view matrix.
        v.right = column(camera_model_, 0).normalized();
        v.up = column(camera_model_, 1).normalized();
        v.forward = column(camera_model_, 2).normalized();
        eye_ = column(camera_model_, 3);
        // Perspective breaks down at 0 and 180 degrees and when both clip planes coincide. Near
        // and far both given as 0 become 0.01 and 0.11.
        v.fov = std::clamp(camera_->field_of_view, 1.f, 179.f);
        near_clip = std::max(camera_->near_clip, 0.01f);
        far_clip = std::max(camera_->far_clip, near_clip + 0.1f);
    }
    v.aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.f;
    v.view_proj =
        mul(perspective(v.fov, v.aspect, near_clip, far_clip), view_from(v.right, v.up, v.forward, eye_));
    frustum_planes(v.view_proj, planes_);

    // The sun.
    v.sun_travel = sun_ ? sun_forward_ : Vec3{0.35f, -0.71f, 0.61f}.normalized();
    const Color sc = sun_ ? sun_->color : kSun;
    const float si = sun_ ? sun_->intensity : 1.f;
    v.to_sun = -v.sun_travel;
    v.sun_color = rgb(sc) * si;
    // An alpha of 0 means the colour is not set. Ambient light is then halfway between horizon and
    // zenith, and fog takes the horizon's colour so distant things fade into the sky.
    v.ambient = v.env->ambient.a > 0 ? rgb(v.env->ambient) : lerp(v.horizon, v.zenith, 0.5f);
    v.fog_color = v.env->fog_color.a > 0 ? rgb(v.env->fog_color) : v.horizon;
    // The default sun casts shadows too, but a scene without a camera gets none.
    v.shadows = !forced_camera_ && camera_ && (!sun_ || sun_->shadows) && v.q.shadow_resolution > 0 &&
                v.q.shadow_distance > 0;
    v.solid = camera_ && camera_->clear == engine::CameraClear::SolidColor;
    return v;
}

void WorldRenderer::draw(const engine::Engine& engine, int width, int height) {
    begin_draw(engine);
    View v = frame_view(width, height);
    if (v.shadows) shadow_pass(v);

    // Where the world goes: straight to the window, or through a target for scale and samples.
    const float scale = forced_camera_ ? 1.f : v.q.render_scale;
    const int samples = forced_camera_ ? 0 : v.q.msaa;
    // Rounded and kept to at least one pixel, since a renderbuffer of zero size cannot be drawn
    // to: 1280 at 0.75 gives 960, and 1 at 0.25 gives 1 instead of 0.
    const int rw = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int rh = std::max(1, static_cast<int>(std::lround(height * scale)));
    const bool offscreen =
        (samples > 0 || rw != width || rh != height) && ensure_target(target_, rw, rh, samples);
    // This bind must follow ensure_target, which leaves framebuffer 0 bound.
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? target_.fbo : output_);
    glViewport(0, 0, offscreen ? rw : width, offscreen ? rh : height);
    // glClear leaves the depth buffer alone while depth writes are off.
    glDepthMask(GL_TRUE);
    const Color bg = v.solid ? camera_->background : Color{0, 0, 0, 1};
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // Only a scene without a camera gets its sky here, seen from frame_view's default position;
    // the passes below are then skipped.
    if (!v.solid && !camera_) sky_pass(v);
    if (camera_) {
        opaque_and_transparent_pass(v);
        // Ribbons and particles are flat, so culling would hide those that face away.
        glDisable(GL_CULL_FACE);
        line_pass(v);
        particle_pass(v);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
    }

    if (offscreen) {
        // Only colour is copied; the target's depth is not needed afterwards. At equal sizes the
        // blit also resolves the samples to one per pixel.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, output_);
        glBlitFramebuffer(0, 0, rw, rh, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          rw == width && rh == height ? GL_NEAREST : GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace render
