/*
 * Counts draws, state changes, memory and overdraw by putting its own functions in place of
 * epoxy's OpenGL pointers. enable() makes the swap; from then on each counting function updates
 * the shared state `g` and passes the call on through `real`. begin_frame() clears the counts of
 * the frame and end_frame() turns them into a GpuFrameStats, so the two go in pairs around the
 * drawing. Object sizes last across frames and are recorded only for storage given after enable().
 * describe() and over_budget() turn the result into text.
 */
#include "platform/render/GlStats.h"

#include <epoxy/gl.h>
#include "platform/render/Sdl.h"

#include <cstdio>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace render::gl_stats {

namespace {

// The counts and `used` belong to one frame; the size maps, `depth_only` and the query objects
// live on from frame to frame.
struct State {
    bool on = false, in_frame = false;
    long draws = 0, triangles = 0, changes = 0;
    // Bytes by OpenGL name; `targets` holds renderbuffers.
    std::unordered_map<GLuint, std::size_t> textures, buffers, targets;
    std::unordered_set<GLuint> depth_only;  // framebuffers that draw no colour (shadow maps)
    GLuint draw_fbo = 0;
    std::vector<GLuint> queries;  // of this frame's colour passes
    std::vector<int> samples;     // each query's target's samples a pixel
    // How many of `queries` this frame has begun. `queries` and `samples` run in parallel and are
    // reused from the front.
    std::size_t used = 0;
    // True while a query is open, so that glEndQuery is called only when there is one to end.
    bool counting = false;
};
State g;

// The driver's own entry points, behind the counting ones.
struct Real {
    decltype(epoxy_glDrawArrays) DrawArrays;
    decltype(epoxy_glDrawElements) DrawElements;
    decltype(epoxy_glDrawArraysInstanced) DrawArraysInstanced;
    decltype(epoxy_glDrawElementsInstanced) DrawElementsInstanced;
    decltype(epoxy_glUseProgram) UseProgram;
    decltype(epoxy_glBindTexture) BindTexture;
    decltype(epoxy_glBindVertexArray) BindVertexArray;
    decltype(epoxy_glBindFramebuffer) BindFramebuffer;
    decltype(epoxy_glEnable) Enable;
    decltype(epoxy_glDisable) Disable;
    decltype(epoxy_glBlendFunc) BlendFunc;
    decltype(epoxy_glDepthMask) DepthMask;
    decltype(epoxy_glDepthFunc) DepthFunc;
    decltype(epoxy_glCullFace) CullFace;
    decltype(epoxy_glPolygonOffset) PolygonOffset;
    decltype(epoxy_glTexImage2D) TexImage2D;
    decltype(epoxy_glGenerateMipmap) GenerateMipmap;
    decltype(epoxy_glDeleteTextures) DeleteTextures;
    decltype(epoxy_glBufferData) BufferData;
    decltype(epoxy_glDeleteBuffers) DeleteBuffers;
    decltype(epoxy_glRenderbufferStorage) RenderbufferStorage;
    decltype(epoxy_glRenderbufferStorageMultisample) RenderbufferStorageMultisample;
    decltype(epoxy_glDeleteRenderbuffers) DeleteRenderbuffers;
    decltype(epoxy_glDrawBuffers) DrawBuffers;
};
Real real;

// 7 vertices as plain triangles make 2, a strip of 4 makes 2, and lines and points make none.
long triangles_of(GLenum mode, long count) {
    if (mode == GL_TRIANGLES) return count / 3;
    if (mode == GL_TRIANGLE_STRIP || mode == GL_TRIANGLE_FAN) return count > 2 ? count - 2 : 0;
    return 0;
}

// Asks the driver what is bound, since calls such as glBufferData name a target and not the
// object.
GLuint bound(GLenum binding) {
    GLint id = 0;
    glGetIntegerv(binding, &id);
    return static_cast<GLuint>(id);
}

std::size_t texel_bytes(GLint format) {
    switch (format) {
        case GL_R8:
        case GL_RED:
            return 1;
        case GL_RG8:
            return 2;
        case GL_RGB8:
        case GL_RGB:
            return 3;
        default:
            return 4;  // RGBA8, depth (24 bits kept in 32)
    }
}

// Samples are counted while a colour target is bound, in one query per binding (a multisampled
// target's samples count as one pixel between them).
void count_samples(bool on) {
    // OpenGL ES has no GL_SAMPLES_PASSED query, so nothing is measured there.
    if (!g.in_frame || !epoxy_is_desktop_gl()) return;
    // Only one query of this kind may be open at a time, so the previous one ends before another
    // begins.
    if (g.counting) glEndQuery(GL_SAMPLES_PASSED);
    g.counting = on;
    if (!on) return;
    // A new query is made only when a frame needs more of them than any before it.
    if (g.used == g.queries.size()) {
        GLuint q = 0;
        glGenQueries(1, &q);
        g.queries.push_back(q);
        g.samples.push_back(1);
    }
    // Read from the framebuffer bound now, so callers must bind first. At 4 samples a fully
    // covered pixel passes 4, and end_frame() divides by this number to get 1.
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    g.samples[g.used] = samples > 1 ? samples : 1;
    glBeginQuery(GL_SAMPLES_PASSED, g.queries[g.used++]);
}

void drawn(GLenum mode, long count, long instances) {
    ++g.draws;
    // Instances multiply the triangles but not the draws: 36 vertices drawn 5 times add 60
    // triangles and one draw.
    g.triangles += triangles_of(mode, count) * instances;
}

void GLAPIENTRY DrawArrays(GLenum m, GLint first, GLsizei n) {
    drawn(m, n, 1);
    real.DrawArrays(m, first, n);
}
void GLAPIENTRY DrawElements(GLenum m, GLsizei n, GLenum type, const void* at) {
    drawn(m, n, 1);
    real.DrawElements(m, n, type, at);
}
void GLAPIENTRY DrawArraysInstanced(GLenum m, GLint first, GLsizei n, GLsizei k) {
    drawn(m, n, k);
    real.DrawArraysInstanced(m, first, n, k);
}
void GLAPIENTRY DrawElementsInstanced(GLenum m, GLsizei n, GLenum type, const void* at, GLsizei k) {
    drawn(m, n, k);
    real.DrawElementsInstanced(m, n, type, at, k);
}

// A state change passed on to the driver.
#define HH_CHANGE(name, params, args) \
    void GLAPIENTRY name params {     \
        ++g.changes;                  \
        real.name args;               \
    }
HH_CHANGE(UseProgram, (GLuint p), (p))
HH_CHANGE(BindTexture, (GLenum t, GLuint id), (t, id))
HH_CHANGE(BindVertexArray, (GLuint id), (id))
HH_CHANGE(Enable, (GLenum cap), (cap))
HH_CHANGE(Disable, (GLenum cap), (cap))
HH_CHANGE(BlendFunc, (GLenum s, GLenum d), (s, d))
HH_CHANGE(DepthMask, (GLboolean on), (on))
HH_CHANGE(DepthFunc, (GLenum f), (f))
HH_CHANGE(CullFace, (GLenum f), (f))
HH_CHANGE(PolygonOffset, (GLfloat f, GLfloat u), (f, u))
#undef HH_CHANGE

void GLAPIENTRY BindFramebuffer(GLenum target, GLuint fbo) {
    ++g.changes;
    real.BindFramebuffer(target, fbo);
    // A read binding does not change where drawing goes, so the open query carries on.
    if (target == GL_READ_FRAMEBUFFER) return;
    g.draw_fbo = fbo;
    // Comes after the real bind because count_samples() asks for the sample count of the new
    // target.
    count_samples(!g.depth_only.count(fbo));
}

void GLAPIENTRY DrawBuffers(GLsizei n, const GLenum* buffers) {
    real.DrawBuffers(n, buffers);
    // Noted under the framebuffer bound for drawing and used from its next binding on; the query
    // now open is left alone.
    if (n == 1 && buffers[0] == GL_NONE)
        g.depth_only.insert(g.draw_fbo);
    else
        g.depth_only.erase(g.draw_fbo);
}

void GLAPIENTRY TexImage2D(GLenum t, GLint level, GLint format, GLsizei w, GLsizei h, GLint border, GLenum f,
                           GLenum type, const void* pixels) {
    real.TexImage2D(t, level, format, w, h, border, f, type, pixels);
    // Level 0 sets the size and replaces the old entry when a texture is given new storage. 1024 x
    // 1024 in RGBA8 is 4 MiB.
    if (level == 0) g.textures[bound(GL_TEXTURE_BINDING_2D)] = texel_bytes(format) * w * h;
}
void GLAPIENTRY GenerateMipmap(GLenum t) {
    real.GenerateMipmap(t);
    auto& bytes = g.textures[bound(GL_TEXTURE_BINDING_2D)];
    // Each smaller level has a quarter of the texels of the one above, and 1/4 + 1/16 + ... comes
    // to a third: 4 MiB becomes about 5.3.
    bytes += bytes / 3;
}
void GLAPIENTRY DeleteTextures(GLsizei n, const GLuint* ids) {
    for (GLsizei i = 0; i < n; ++i) g.textures.erase(ids[i]);
    real.DeleteTextures(n, ids);
}

void GLAPIENTRY BufferData(GLenum target, GLsizeiptr bytes, const void* data, GLenum usage) {
    real.BufferData(target, bytes, data, usage);
    // Index buffers have a binding point of their own, so the name has to be asked for there.
    const GLenum binding =
        target == GL_ELEMENT_ARRAY_BUFFER ? GL_ELEMENT_ARRAY_BUFFER_BINDING : GL_ARRAY_BUFFER_BINDING;
    // Replaces the earlier size, so a buffer given fresh storage every frame, as StreamBuffer
    // does, counts once.
    g.buffers[bound(binding)] = static_cast<std::size_t>(bytes);
}
void GLAPIENTRY DeleteBuffers(GLsizei n, const GLuint* ids) {
    for (GLsizei i = 0; i < n; ++i) g.buffers.erase(ids[i]);
    real.DeleteBuffers(n, ids);
}

void GLAPIENTRY RenderbufferStorageMultisample(GLenum t, GLsizei samples, GLenum format, GLsizei w,
                                               GLsizei h) {
    real.RenderbufferStorageMultisample(t, samples, format, w, h);
    // Every sample is stored: 1280 x 720 at 4 bytes and 4 samples is 14,745,600 bytes.
    g.targets[bound(GL_RENDERBUFFER_BINDING)] =
        texel_bytes(static_cast<GLint>(format)) * w * h * static_cast<std::size_t>(samples > 1 ? samples : 1);
}
void GLAPIENTRY RenderbufferStorage(GLenum t, GLenum format, GLsizei w, GLsizei h) {
    real.RenderbufferStorage(t, format, w, h);
    g.targets[bound(GL_RENDERBUFFER_BINDING)] = texel_bytes(static_cast<GLint>(format)) * w * h;
}
void GLAPIENTRY DeleteRenderbuffers(GLsizei n, const GLuint* ids) {
    for (GLsizei i = 0; i < n; ++i) g.targets.erase(ids[i]);
    real.DeleteRenderbuffers(n, ids);
}

template <class F>
bool wrap(F& entry, F& keep, F counting, const char* name) {
    // Taken from SDL and not copied from epoxy, whose pointer may still be a resolver that
    // overwrites itself on the first call and would undo the swap. If the name is not found,
    // `entry` stays as it was and that call works uncounted.
    keep = reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
    if (!keep) return false;
    entry = counting;
    return true;
}

std::size_t total(const std::unordered_map<GLuint, std::size_t>& m) {
    std::size_t n = 0;
    for (const auto& [id, bytes] : m) n += bytes;
    return n;
}

}  // namespace

void enable() {
    if (g.on) return;
    // On failure `on` stays false, so begin_frame() does nothing and end_frame() returns default
    // stats.
    if (std::string error; !sdl::load(error)) {
        std::fprintf(stderr, "stats: %s; nothing is counted\n", error.c_str());
        return;
    }
    bool ok = true;
// `name` is pasted into names, so it cannot take parentheses.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define HH_WRAP(name) ok = wrap(epoxy_gl##name, real.name, &name, "gl" #name) && ok
    // wrap() stands before `&& ok` in the macro, so one missing entry point does not keep the rest
    // from being wrapped.
    HH_WRAP(DrawArrays);
    HH_WRAP(DrawElements);
    HH_WRAP(DrawArraysInstanced);
    HH_WRAP(DrawElementsInstanced);
    HH_WRAP(UseProgram);
    HH_WRAP(BindTexture);
    HH_WRAP(BindVertexArray);
    HH_WRAP(BindFramebuffer);
    HH_WRAP(Enable);
    HH_WRAP(Disable);
    HH_WRAP(BlendFunc);
    HH_WRAP(DepthMask);
    HH_WRAP(DepthFunc);
    HH_WRAP(CullFace);
    HH_WRAP(PolygonOffset);
    HH_WRAP(TexImage2D);
    HH_WRAP(GenerateMipmap);
    HH_WRAP(DeleteTextures);
    HH_WRAP(BufferData);
    HH_WRAP(DeleteBuffers);
    HH_WRAP(RenderbufferStorage);
    HH_WRAP(RenderbufferStorageMultisample);
    HH_WRAP(DeleteRenderbuffers);
    HH_WRAP(DrawBuffers);
#undef HH_WRAP
    if (!ok)
        std::fprintf(stderr, "stats: some OpenGL entry points were not found; their calls go uncounted\n");
    g.on = true;
}

bool enabled() {
    return g.on;
}

void begin_frame() {
    if (!g.on) return;
    g.draws = g.triangles = g.changes = 0;
    g.used = 0;
    // Must be set before count_samples(), which does nothing outside a frame.
    g.in_frame = true;
    // The target may have been bound before enable(), so the driver is asked instead of relying on
    // the last value seen.
    g.draw_fbo = bound(GL_DRAW_FRAMEBUFFER_BINDING);
    count_samples(!g.depth_only.count(g.draw_fbo));
}

GpuFrameStats end_frame(int width, int height) {
    GpuFrameStats s;
    if (!g.on) return s;
    // Must run while `in_frame` is still true; otherwise count_samples() would return early and
    // leave the query open.
    count_samples(false);
    g.in_frame = false;
    double pixels = 0;
    for (std::size_t i = 0; i < g.used; ++i) {
        GLuint64 n = 0;
        // Waits until the GPU has finished the query, so reading the results can hold up the
        // frame.
        glGetQueryObjectui64v(g.queries[i], GL_QUERY_RESULT, &n);
        pixels += double(n) / g.samples[i];
    }
    s.draw_calls = g.draws;
    s.triangles = g.triangles;
    s.state_changes = g.changes;
    s.texture_bytes = total(g.textures);
    s.buffer_bytes = total(g.buffers);
    // The window's own colour and depth buffers.
    s.target_bytes = total(g.targets) + std::size_t(8) * width * height;
    const double shown = double(width) * height;
    // Pixels drawn over pixels shown: 1,843,200 on a 1280 x 720 window is 2. -1 stands for not
    // measured, on OpenGL ES or with an empty window.
    s.overdraw = epoxy_is_desktop_gl() && shown > 0 ? pixels / shown : -1;
    return s;
}

std::string describe(const GpuFrameStats& s) {
    char line[320];
    const double mib = 1 << 20;
    // snprintf cuts the text to fit the buffer and always ends it with a zero.
    std::snprintf(line, sizeof line,
                  "draw calls %ld, triangles %.1f k, state changes %ld, GPU memory %.1f MiB (textures %.1f, "
                  "buffers %.1f, targets %.1f), overdraw %.2f",
                  s.draw_calls, s.triangles / 1000.0, s.state_changes, s.gpu_bytes() / mib,
                  s.texture_bytes / mib, s.buffer_bytes / mib, s.target_bytes / mib, s.overdraw);
    return line;
}

std::string over_budget(const GpuFrameStats& s, const GpuBudget& b) {
    std::string out;
    auto add = [&](const char* what, double have, double most, int digits, const char* unit) {
        // Reaching the limit exactly is still within budget. An overdraw of -1 stays below any
        // limit from 0 up, so an unmeasured one is not reported.
        if (have <= most) return;
        char part[96];
        std::snprintf(part, sizeof part, "%s%s %.*f%s > %.*f%s", out.empty() ? "" : "; ", what, digits, have,
                      unit, digits, most, unit);
        out += part;
    };
    // 520 draws against a budget of 500 give "draw calls 520 > 500"; further parts are joined with
    // "; ", and an empty result means all is within budget.
    add("draw calls", double(s.draw_calls), double(b.draw_calls), 0, "");
    add("triangles", s.triangles / 1000.0, b.triangles / 1000.0, 1, " k");
    add("GPU memory", s.gpu_bytes() / double(1 << 20), b.gpu_bytes / double(1 << 20), 1, " MiB");
    add("overdraw", s.overdraw, b.overdraw, 2, "");
    return out;
}

}  // namespace render::gl_stats
