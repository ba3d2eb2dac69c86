#include "platform/render/WorldRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/Log.h"

namespace render {

namespace {

using engine::Color;
using engine::Vec3;

// ---- shaders -----------------------------------------------------------------------------------

// The mesh shaders come in variants (see `MeshVariant`): a software rasterizer runs every branch
// of a shader for every pixel, so what a batch does not need is left out rather than skipped.
// Light is worked out per vertex (exact for the flat faces of low-poly models; only the shadow
// lookup and the texture stay per pixel) unless PIXEL_LIGHTING asks for it per pixel.
const char* kMeshLighting = R"(
#if !defined(UNLIT) && !defined(PIXEL_LIGHTING) && !defined(TEXTURED)
// Untextured and lit per vertex: the vertex works out the colour in the shade and what the sun
// adds to it, fog included, so a pixel only adds the two by the sun's visibility.
#define FOLDED
#endif
uniform vec3 u_fog_color;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform vec3 u_sky_ambient;
uniform vec3 u_ground_ambient;
uniform vec3 u_eye;
uniform vec4 u_fog;
uniform vec4 u_shadow;
uniform int u_point_count;
uniform vec4 u_point_pos[4];
uniform vec4 u_point_color[4];

struct Light {
    vec3 diffuse;   // times the albedo: ambient and point lights
    vec3 sun;       // times the albedo and the sun's visibility
    vec3 specular;  // times the sun's visibility
};

Light light_at(vec3 world, vec3 normal, vec3 albedo, vec2 params) {
    vec3 n = normalize(normal);
    float ndl = max(dot(n, u_sun_dir), 0.0);
    vec3 v = normalize(u_eye - world);
    vec3 h = normalize(u_sun_dir + v);
    float rough = clamp(params.y, 0.04, 1.0);
    float highlight = pow(max(dot(n, h), 0.0), mix(256.0, 4.0, rough)) * (1.0 - rough) * 0.5 * step(0.0001, ndl);
    float dim = 1.0 - 0.5 * params.x;  // metals keep less diffuse light
    Light l;
    l.diffuse = mix(u_ground_ambient, u_sky_ambient, n.y * 0.5 + 0.5) * dim;
    l.sun = u_sun_color * (ndl * dim);
    l.specular = mix(vec3(1.0), albedo, params.x) * u_sun_color * highlight;
#ifdef POINT_LIGHTS
    for (int i = 0; i < u_point_count; ++i) {
        vec3 d = u_point_pos[i].xyz - world;
        float dist = length(d);
        float att = clamp(1.0 - dist / u_point_pos[i].w, 0.0, 1.0);
        l.diffuse += u_point_color[i].rgb * (max(dot(n, d / max(dist, 0.001)), 0.0) * att * att * dim);
    }
#endif
    return l;
}

float fog_at(vec3 world) {
    return u_fog.z * clamp((length(world - u_eye) - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
}
)";

const char* kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 i_m0;
layout(location = 4) in vec4 i_m1;
layout(location = 5) in vec4 i_m2;
layout(location = 6) in vec4 i_m3;
layout(location = 7) in vec4 i_color;
layout(location = 8) in vec4 i_params;
uniform mat4 u_view_proj;
uniform mat4 u_light_vp;
flat out vec4 v_color;
#ifdef UNLIT
out float v_fog;
#elif defined(PIXEL_LIGHTING)
out vec3 v_world;
out vec3 v_normal;
flat out vec2 v_params;
#elif defined(FOLDED)
out vec3 v_base;
out vec3 v_lit;
#else
out vec3 v_diffuse;
out vec3 v_sun;
out vec3 v_specular;
out float v_fog;
#endif
#ifdef TEXTURED
out vec2 v_uv;
#endif
#ifdef SHADOWS
out vec3 v_light;
#endif
void main() {
    mat4 model = mat4(i_m0, i_m1, i_m2, i_m3);
    vec4 world = model * vec4(a_position, 1.0);
    v_color = i_color;
#ifndef UNLIT
    // The inverse transpose of a rotation times a scale, without an inverse per vertex.
    vec3 s2 = vec3(dot(i_m0.xyz, i_m0.xyz), dot(i_m1.xyz, i_m1.xyz), dot(i_m2.xyz, i_m2.xyz));
    vec3 normal = mat3(model) * (a_normal / max(s2, vec3(1e-8)));
#endif
#ifdef UNLIT
    v_fog = fog_at(world.xyz);
#elif defined(PIXEL_LIGHTING)
    v_world = world.xyz;
    v_normal = normal;
    v_params = i_params.xy;
#elif defined(FOLDED)
    Light l = light_at(world.xyz, normal, i_color.rgb, i_params.xy);
    float fog = fog_at(world.xyz);
    v_base = mix(i_color.rgb * l.diffuse, u_fog_color, fog);
    v_lit = (i_color.rgb * l.sun + l.specular) * (1.0 - fog);
#else
    Light l = light_at(world.xyz, normal, i_color.rgb, i_params.xy);
    v_diffuse = l.diffuse;
    v_sun = l.sun;
    v_specular = l.specular;
    v_fog = fog_at(world.xyz);
#endif
#ifdef TEXTURED
    v_uv = a_uv;
#endif
#ifdef SHADOWS
    // The light's view is orthographic: no divide, and [0, 1] in the map. Faces turned from
    // the sun take more depth bias.
    v_light = (u_light_vp * world).xyz * 0.5 + 0.5;
    float slope = 1.0 - clamp(dot(normalize(normal), u_sun_dir), 0.0, 1.0);
    v_light.z = min(v_light.z - u_shadow.z * (1.0 + 3.0 * slope), 1.0);
#endif
    gl_Position = u_view_proj * world;
}
)";

const char* kMeshFragment = R"(
precision highp float;
precision highp sampler2DShadow;
uniform sampler2D u_texture;
uniform sampler2DShadow u_shadow_map;
flat in vec4 v_color;
#ifdef UNLIT
in float v_fog;
#elif defined(PIXEL_LIGHTING)
in vec3 v_world;
in vec3 v_normal;
flat in vec2 v_params;
#elif defined(FOLDED)
in vec3 v_base;
in vec3 v_lit;
#else
in vec3 v_diffuse;
in vec3 v_sun;
in vec3 v_specular;
in float v_fog;
#endif
#ifdef TEXTURED
in vec2 v_uv;
#endif
#ifdef SHADOWS
in vec3 v_light;
#endif
layout(location = 0) out vec4 o_color;

#ifdef SHADOWS
float sun_visibility() {
    vec3 p = v_light;
#ifdef SOFT_SHADOWS
    float t = u_shadow.y;
    float s = texture(u_shadow_map, vec3(p.xy + vec2(-t, -t), p.z));
    s += texture(u_shadow_map, vec3(p.xy + vec2(t, -t), p.z));
    s += texture(u_shadow_map, vec3(p.xy + vec2(-t, t), p.z));
    s += texture(u_shadow_map, vec3(p.xy + vec2(t, t), p.z));
    s *= 0.25;
#else
    float s = texture(u_shadow_map, p);
#endif
    // Outside the map is in the sun.
    vec2 inside = step(vec2(0.0), p.xy) * step(p.xy, vec2(1.0));
    return mix(1.0, s, inside.x * inside.y);
}
#else
float sun_visibility() {
    return 1.0;
}
#endif

void main() {
    vec4 albedo = v_color;
#ifdef TEXTURED
    albedo *= texture(u_texture, v_uv);
#endif
#ifdef UNLIT
    vec3 c = albedo.rgb;
    float fog = v_fog;
#elif defined(PIXEL_LIGHTING)
    Light l = light_at(v_world, v_normal, albedo.rgb, v_params);
    float lit = sun_visibility();
    vec3 c = albedo.rgb * (l.diffuse + l.sun * lit) + l.specular * lit;
    float fog = fog_at(v_world);
#elif defined(FOLDED)
    vec3 c = v_base + v_lit * sun_visibility();
    float fog = 0.0;
#else
    float lit = sun_visibility();
    vec3 c = albedo.rgb * (v_diffuse + v_sun * lit) + v_specular * lit;
    float fog = v_fog;
#endif
#ifdef FOLDED
    o_color = vec4(c, albedo.a);
#else
    o_color = vec4(mix(c, u_fog_color, fog), albedo.a);
#endif
}
)";

const char* kDepthVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 3) in vec4 i_m0;
layout(location = 4) in vec4 i_m1;
layout(location = 5) in vec4 i_m2;
layout(location = 6) in vec4 i_m3;
uniform mat4 u_view_proj;
void main() {
    gl_Position = u_view_proj * (mat4(i_m0, i_m1, i_m2, i_m3) * vec4(a_position, 1.0));
}
)";

const char* kDepthFragment = R"(
precision mediump float;
void main() {}
)";

// The sky is a grid over the screen: its colour from the horizon up (and the sun's glow) is
// worked out at the grid's corners, only the sun's disc per pixel (a software rasterizer pays
// for every power per pixel; the disc's is made of squarings).
const int kSkyColumns = 16, kSkyRows = 24;

const char* kSkyVertex = R"(
uniform vec3 u_right;
uniform vec3 u_up;
uniform vec3 u_forward;
uniform vec2 u_extent;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
uniform ivec2 u_cells;
out vec3 v_color;
out vec3 v_dir;
void main() {
    int cell = gl_VertexID / 6, corner = gl_VertexID - cell * 6;
    // Two triangles a cell: corners 0 1 2 and 2 1 3 of the cell's square.
    int k = corner < 3 ? corner : (corner == 3 ? 2 : (corner == 4 ? 1 : 3));
    vec2 at = vec2(float(cell - (cell / u_cells.x) * u_cells.x + (k & 1)), float(cell / u_cells.x + (k >> 1)));
    vec2 p = at / vec2(u_cells) * 2.0 - 1.0;
    v_dir = u_forward + u_right * p.x * u_extent.x + u_up * p.y * u_extent.y;
    vec3 d = normalize(v_dir);
    vec3 c = d.y >= 0.0 ? mix(u_horizon, u_zenith, pow(d.y, 0.55)) : mix(u_horizon, u_ground, pow(-d.y, 0.4));
    float s = max(dot(d, u_sun_dir), 0.0);
    v_color = c + u_sun_color * (pow(s, 12.0) * 0.12);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
precision highp float;
uniform vec3 u_sun_dir;
uniform vec3 u_sun_color;
in vec3 v_color;
in vec3 v_dir;
layout(location = 0) out vec4 o_color;
void main() {
    float s = max(dot(normalize(v_dir), u_sun_dir), 0.0);
    float s8 = s * s;
    s8 *= s8;
    s8 *= s8;
    float s64 = s8 * s8;
    s64 *= s64;
    s64 *= s64;
    float s512 = s64 * s64;
    s512 *= s512;
    s512 *= s512;
    float disc = s512 * s64 * s8 * s8 * s8;  // s to the 600th
    o_color = vec4(v_color + u_sun_color * (disc * 0.8), 1.0);
}
)";

const char* kLineVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
uniform mat4 u_view_proj;
out vec4 v_color;
out vec3 v_world;
void main() {
    v_color = a_color;
    v_world = a_position;
    gl_Position = u_view_proj * vec4(a_position, 1.0);
}
)";

const char* kLineFragment = R"(
precision highp float;
uniform vec3 u_eye;
uniform vec4 u_fog;
uniform vec3 u_fog_color;
in vec4 v_color;
in vec3 v_world;
layout(location = 0) out vec4 o_color;
void main() {
    float f = u_fog.z * clamp((length(v_world - u_eye) - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
    o_color = vec4(mix(v_color.rgb, u_fog_color, f), v_color.a);
}
)";

const char* kParticleVertex = R"(
layout(location = 0) in vec2 a_corner;
layout(location = 1) in vec4 i_position_size;
layout(location = 2) in vec4 i_color;
uniform mat4 u_view_proj;
uniform vec3 u_right;
uniform vec3 u_up;
out vec2 v_corner;
out vec4 v_color;
void main() {
    vec3 p = i_position_size.xyz + (u_right * a_corner.x + u_up * a_corner.y) * i_position_size.w * 0.5;
    v_corner = a_corner;
    v_color = i_color;
    gl_Position = u_view_proj * vec4(p, 1.0);
}
)";

const char* kParticleFragment = R"(
precision mediump float;
in vec2 v_corner;
in vec4 v_color;
layout(location = 0) out vec4 o_color;
void main() {
    float a = v_color.a * (1.0 - smoothstep(0.5, 1.0, length(v_corner)));
    if (a <= 0.003) discard;
    o_color = vec4(v_color.rgb, a);
}
)";

// ---- math --------------------------------------------------------------------------------------

Mat4 mul(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[k * 4 + row] * b.m[c * 4 + k];
            r.m[c * 4 + row] = s;
        }
    return r;
}

Mat4 trs(const Vec3& p, const engine::Quat& q, const Vec3& s) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    Mat4 m;
    m.m[0] = (1 - 2 * (y * y + z * z)) * s.x;
    m.m[1] = 2 * (x * y + w * z) * s.x;
    m.m[2] = 2 * (x * z - w * y) * s.x;
    m.m[4] = 2 * (x * y - w * z) * s.y;
    m.m[5] = (1 - 2 * (x * x + z * z)) * s.y;
    m.m[6] = 2 * (y * z + w * x) * s.y;
    m.m[8] = 2 * (x * z + w * y) * s.z;
    m.m[9] = 2 * (y * z - w * x) * s.z;
    m.m[10] = (1 - 2 * (x * x + y * y)) * s.z;
    m.m[12] = p.x;
    m.m[13] = p.y;
    m.m[14] = p.z;
    return m;
}

Vec3 column(const Mat4& m, int c) {
    return {m.m[c * 4], m.m[c * 4 + 1], m.m[c * 4 + 2]};
}

Vec3 transform(const Mat4& m, const Vec3& v) {
    return {m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z + m.m[12],
            m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z + m.m[13],
            m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z + m.m[14]};
}

// The world is left-handed (+x right, +y up, +z forward); the view flips z for OpenGL.
Mat4 view_from(const Vec3& right, const Vec3& up, const Vec3& forward, const Vec3& eye) {
    Mat4 v;
    v.m[0] = right.x, v.m[4] = right.y, v.m[8] = right.z, v.m[12] = -dot(right, eye);
    v.m[1] = up.x, v.m[5] = up.y, v.m[9] = up.z, v.m[13] = -dot(up, eye);
    v.m[2] = -forward.x, v.m[6] = -forward.y, v.m[10] = -forward.z, v.m[14] = dot(forward, eye);
    return v;
}

Mat4 perspective(float fov_y_degrees, float aspect, float n, float f) {
    const float t = 1.0f / std::tan(fov_y_degrees * 3.14159265f / 360.0f);
    Mat4 p;
    p.m[0] = t / aspect;
    p.m[5] = t;
    p.m[10] = (f + n) / (n - f);
    p.m[11] = -1;
    p.m[14] = 2 * f * n / (n - f);
    p.m[15] = 0;
    return p;
}

Mat4 ortho(float r, float n, float f) {
    Mat4 p;
    p.m[0] = 1 / r;
    p.m[5] = 1 / r;
    p.m[10] = -2 / (f - n);
    p.m[14] = -(f + n) / (f - n);
    return p;
}

void frustum_planes(const Mat4& m, float out[6][4]) {
    auto row = [&](int i, int k) { return m.m[k * 4 + i]; };
    for (int p = 0; p < 6; ++p) {
        const int axis = p / 2;
        const float sign = (p % 2) ? -1.f : 1.f;
        float len = 0;
        for (int k = 0; k < 4; ++k) {
            out[p][k] = row(3, k) + sign * row(axis, k);
            if (k < 3) len += out[p][k] * out[p][k];
        }
        len = std::sqrt(len);
        for (int k = 0; k < 4; ++k) out[p][k] /= len > 0 ? len : 1;
    }
}

Vec3 rgb(const Color& c) {
    return {c.r, c.g, c.b};
}
Color srgb(unsigned hex) {
    return {((hex >> 16) & 255) / 255.f, ((hex >> 8) & 255) / 255.f, (hex & 255) / 255.f, 1};
}

const Color kZenith = srgb(0x8fd3ff), kHorizon = srgb(0xe6f6ff), kSun = srgb(0xfff4e0);

struct Sky {
    Vec3 zenith, horizon, ground;
};

Sky current_sky() {
    Sky s{rgb(kZenith), rgb(kHorizon), rgb(kHorizon) * 0.75f};
    if (const auto m = engine::RenderSettings::skybox()) {
        s.zenith = rgb(m->color);
        auto it = m->colors.find("_HorizonColor");
        s.horizon = it != m->colors.end() ? rgb(it->second) : lerp(s.zenith, Vec3{1, 1, 1}, 0.6f);
        it = m->colors.find("_GroundColor");
        s.ground = it != m->colors.end() ? rgb(it->second) : s.horizon * 0.75f;
    }
    return s;
}

// A running hash of what a cached drawing was made from, eight bytes at a step.
struct RunningHash {
    std::uint64_t value = 1469598103934665603ull;
    void add(const void* data, std::size_t bytes) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < bytes; i += 8) {
            std::uint64_t w = 0;
            std::memcpy(&w, b + i, std::min<std::size_t>(8, bytes - i));
            value = (value ^ w) * 1099511628211ull;
            value ^= value >> 29;
        }
    }
};

// Vertex attributes of merged vertices (position, normal, uv, colour, params) from the bound
// array buffer into the bound vertex array; the model matrix is left to the identity.
void merged_attributes(GLsizei stride) {
    const int sizes[] = {3, 3, 2, 0, 0, 0, 0, 4, 4}, offsets[] = {0, 3, 6, 0, 0, 0, 0, 8, 12};
    for (int a = 0; a < 9; ++a) {
        if (!sizes[a]) continue;
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offsets[a] * 4)));
    }
}

void identity_model() {
    for (int k = 0; k < 4; ++k)
        glVertexAttrib4f(3 + k, k == 0 ? 1.f : 0.f, k == 1 ? 1.f : 0.f, k == 2 ? 1.f : 0.f,
                         k == 3 ? 1.f : 0.f);
}

// Draws a mesh must keep its place and look, the mini map's included, before it counts as still.
constexpr int kStillDraws = 45;
// Metres a side of the ground cells still meshes are merged by.
constexpr float kCell = 48;

template <class T>
bool usable(const T* c) {
    return c && c->enabled() && !c->destroying();
}

void uniform3(GLuint p, const char* name, const Vec3& v) {
    glUniform3f(glGetUniformLocation(p, name), v.x, v.y, v.z);
}

}  // namespace

// ---- set-up ------------------------------------------------------------------------------------

WorldRenderer::~WorldRenderer() {
    for (auto& [k, g] : meshes_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    for (const MeshProgram& m : mesh_programs_)
        if (m.id) glDeleteProgram(m.id);
    for (GLuint p : {depth_program_, sky_program_, line_program_, particle_program_})
        if (p) glDeleteProgram(p);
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
    const Source sources[] = {{&depth_program_, "shadow depth", kDepthVertex, kDepthFragment},
                              {&sky_program_, "sky", kSkyVertex, kSkyFragment},
                              {&line_program_, "line", kLineVertex, kLineFragment},
                              {&particle_program_, "particle", kParticleVertex, kParticleFragment}};
    for (const Source& s : sources)
        if (!(*s.program = build_program(s.name, s.vs, s.fs, error))) return false;
    glGenVertexArrays(1, &sky_vao_);
    glGenVertexArrays(1, &line_vao_);
    glBindVertexArray(line_vao_);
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
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenBuffers(1, &quad_vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    particle_buffer_.upload(nullptr, 8 * sizeof(float) * 256);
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

// ---- meshes ------------------------------------------------------------------------------------

WorldRenderer::GpuMesh* WorldRenderer::mesh_for(const std::shared_ptr<engine::Mesh>& mesh) {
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
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        for (int i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<const void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<const void*>(24));
        for (int i = 3; i <= 8; ++i) {
            glEnableVertexAttribArray(i);
            glVertexAttribDivisor(i, 1);
        }
        glBindVertexArray(0);
    }
    GpuMesh& g = it->second;
    if (g.source.lock() != mesh) {
        g.source = mesh;  // a new mesh at a freed one's address
        g.revision = ~0ull;
    }
    if (g.revision != mesh->revision) upload(g, *mesh);
    return &g;
}

void WorldRenderer::upload(GpuMesh& g, const engine::Mesh& mesh) {
    g.revision = mesh.revision;
    g.serial = ++uploads_;
    const std::size_t n = mesh.vertices.size();
    scratch_.clear();
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3 p = mesh.vertices[i];
        const Vec3 nm = i < mesh.normals.size() ? mesh.normals[i] : Vec3{0, 1, 0};
        // Planar texture coordinates across the face's main axis.
        const float ax = std::abs(nm.x), ay = std::abs(nm.y), az = std::abs(nm.z);
        const float u = ax >= ay && ax >= az ? p.z : p.x, v = ay >= ax && ay >= az ? p.z : p.y;
        scratch_.insert(scratch_.end(), {p.x, p.y, p.z, nm.x, nm.y, nm.z, u + 0.5f, v + 0.5f});
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
    }
    index_scratch_.clear();
    for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        const int a = mesh.triangles[t], b = mesh.triangles[t + 1], c = mesh.triangles[t + 2];
        if (a < 0 || b < 0 || c < 0 || static_cast<std::size_t>(std::max({a, b, c})) >= n) continue;
        index_scratch_.insert(
            index_scratch_.end(),
            {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b), static_cast<std::uint32_t>(c)});
    }
    if (n <= kMergedMeshVertices) {
        g.cpu_vertices.assign(scratch_.begin(), scratch_.end());
        g.cpu_indices.assign(index_scratch_.begin(), index_scratch_.end());
    } else {
        g.cpu_vertices = {};
        g.cpu_indices = {};
    }
    g.center = n ? (lo + hi) * 0.5f : Vec3{};
    g.radius = 0;
    for (const Vec3& p : mesh.vertices) g.radius = std::max(g.radius, distance(p, g.center));
    g.count = static_cast<GLsizei>(index_scratch_.size());
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    const std::size_t vbytes = scratch_.size() * sizeof(float), ibytes = index_scratch_.size() * 4;
    if (vbytes > g.vertex_capacity) {
        g.vertex_capacity = vbytes;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), scratch_.data(), GL_DYNAMIC_DRAW);
    } else if (vbytes) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), scratch_.data());
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    if (ibytes > g.index_capacity) {
        g.index_capacity = ibytes;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), index_scratch_.data(),
                     GL_DYNAMIC_DRAW);
    } else if (ibytes) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), index_scratch_.data());
    }
}

// ---- gathering ---------------------------------------------------------------------------------

void WorldRenderer::collect(const engine::SceneObject& o, const Mat4& parent) {
    const Mat4 world = mul(parent, trs(o.local_position(), o.local_rotation(), o.local_scale()));
    for (const auto& c : o.components()) {
        const engine::Component* comp = c.get();
        if (!comp->enabled() || comp->destroying()) continue;
        if (const auto* r = dynamic_cast<const engine::MeshRenderer*>(comp)) {
            const auto* f = o.get_component<engine::MeshFilter>();
            ++stats_.objects;
            GpuMesh* g = f ? mesh_for(f->current_mesh()) : nullptr;
            if (!g || !g->count) continue;
            const engine::Material* m = r->shared_material.get();
            Item it{};
            it.renderer = r;
            it.mesh = g;
            const Color col = m ? m->color : Color{0.8f, 0.8f, 0.8f, 1};
            it.texture = m ? textures_.get(m->texture) : 0;
            it.transparent = col.a < 0.999f;
            it.unlit = m && m->unlit;
            it.merged = !g->cpu_vertices.empty();
            it.casts = !it.unlit && !it.transparent;
            it.center = transform(world, g->center);
            const float sx = column(world, 0).length(), sy = column(world, 1).length(),
                        sz = column(world, 2).length();
            it.radius = g->radius * std::max({sx, sy, sz});
            std::memcpy(it.instance.model, world.m, sizeof world.m);
            it.instance.color[0] = col.r, it.instance.color[1] = col.g, it.instance.color[2] = col.b;
            it.instance.color[3] = col.a;
            it.instance.params[0] = m ? m->metallic : 0;
            it.instance.params[1] = m ? m->roughness : 0.7f;
            it.instance.params[2] = m && m->unlit ? 1.f : 0.f;
            it.instance.params[3] = it.texture ? 1.f : 0.f;
            track(it);
            items_.push_back(it);
        } else if (const auto* cam = dynamic_cast<const engine::Camera*>(comp)) {
            if (forced_camera_ ? cam == forced_camera_ : !camera_ || cam->depth > camera_->depth) {
                camera_ = cam;
                camera_model_ = world;
            }
        } else if (const auto* light = dynamic_cast<const engine::Light*>(comp)) {
            if (light->type == engine::LightType::Directional) {
                if (!sun_) {
                    sun_ = light;
                    sun_forward_ = column(world, 2).normalized();
                }
            } else if (light->type == engine::LightType::Point && lights_.size() < 64) {
                lights_.push_back(light);
                light_positions_.push_back(column(world, 3));
            }
        } else if (const auto* line = dynamic_cast<const engine::LineRenderer*>(comp)) {
            lines_.push_back(line);
        } else if (const auto* ps = dynamic_cast<const engine::ParticleSystem*>(comp)) {
            particles_.push_back(ps);
        }
    }
    for (const engine::SceneObject* child : o.children())
        if (child->active_self() && !child->destroying()) collect(*child, world);
}

// ---- frame -------------------------------------------------------------------------------------

// A software rasterizer shades every sample of a multisampled target in full (at four samples a
// frame costs about three times as much) and pays for every shadow lookup and light worked out
// per pixel. There the edges stay unsmoothed, the shadow's edge is the map's own filtering and
// light is worked out per vertex (alike on flat faces). The shadow map's size and distance and
// the render scale stay the level's.
engine::QualityLevel WorldRenderer::drawn_quality() const {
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

void WorldRenderer::ensure_shadow_map(int resolution) {
    if (shadow_map_ && shadow_resolution_ == resolution) return;
    if (!shadow_map_) {
        glGenTextures(1, &shadow_map_);
        glGenFramebuffers(1, &shadow_fbo_);
        glGenTextures(1, &static_shadow_map_);
        glGenFramebuffers(1, &static_shadow_fbo_);
    }
    shadow_resolution_ = resolution;
    shadow_key_ = static_shadow_key_ = 0;
    for (const auto& [map, fbo] :
         {std::pair{shadow_map_, shadow_fbo_}, std::pair{static_shadow_map_, static_shadow_fbo_}}) {
        glBindTexture(GL_TEXTURE_2D, map);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, resolution, resolution, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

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
    const std::string vertex = std::string(kMeshLighting) + kMeshVertex,
                      fragment = std::string("precision highp float;\n") + kMeshLighting + kMeshFragment;
    m.id = build_program("mesh", vertex.c_str(), fragment.c_str(), error, defines);
    if (!m.id) {
        m.failed = true;
        return 0;
    }
    glUseProgram(m.id);
    glUniform1i(glGetUniformLocation(m.id, "u_texture"), 0);
    glUniform1i(glGetUniformLocation(m.id, "u_shadow_map"), 1);
    return m.id;
}

int WorldRenderer::normalized(int variant) {
    if (variant & kUnlit) return variant & (kUnlit | kTextured);
    return variant & kShadows ? variant : variant & ~kSoftShadows;
}

bool WorldRenderer::build_all_mesh_programs(std::string& error) {
    for (int v = 0; v < kVariants; ++v)
        if (normalized(v) == v && !mesh_program(v, error)) return false;
    return true;
}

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
    const GpuMesh& g = *it.mesh;
    const float* m = it.instance.model;
    const float s2[3] = {m[0] * m[0] + m[1] * m[1] + m[2] * m[2], m[4] * m[4] + m[5] * m[5] + m[6] * m[6],
                         m[8] * m[8] + m[9] * m[9] + m[10] * m[10]};
    const auto base = static_cast<std::uint32_t>(merged_vertices_.size() / kMergedFloats);
    const std::size_t n = g.cpu_vertices.size() / 8;
    for (std::size_t v = 0; v < n; ++v) {
        const float* src = &g.cpu_vertices[v * 8];
        const float x = src[0], y = src[1], z = src[2];
        const float nx = src[3] / std::max(s2[0], 1e-8f), ny = src[4] / std::max(s2[1], 1e-8f),
                    nz = src[5] / std::max(s2[2], 1e-8f);
        const float out[kMergedFloats] = {m[0] * x + m[4] * y + m[8] * z + m[12],
                                          m[1] * x + m[5] * y + m[9] * z + m[13],
                                          m[2] * x + m[6] * y + m[10] * z + m[14],
                                          m[0] * nx + m[4] * ny + m[8] * nz,
                                          m[1] * nx + m[5] * ny + m[9] * nz,
                                          m[2] * nx + m[6] * ny + m[10] * nz,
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

void WorldRenderer::draw_merged(std::size_t from, std::size_t to, bool shadow) {
    merged_vertices_.clear();
    merged_indices_.clear();
    for (std::size_t k = from; k < to; ++k) append_merged(*order_[k]);
    if (merged_indices_.empty()) return;
    glBindVertexArray(merged_vao_);
    merged_vertex_buffer_.upload(merged_vertices_.data(), merged_vertices_.size() * sizeof(float));
    merged_index_buffer_.upload(merged_indices_.data(), merged_indices_.size() * sizeof(std::uint32_t));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, merged_index_buffer_.id());
    // The placement is in the vertices: the model matrix is the identity.
    identity_model();
    if (!shadow) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, order_[from]->texture);
        ++stats_.batches;
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(merged_indices_.size()), GL_UNSIGNED_INT, nullptr);
}

void WorldRenderer::draw_batches(StreamBuffer& buffer, bool shadow, bool upload) {
    if (order_.empty()) return;
    if (upload) {
        instances_.clear();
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
        while (j < order_.size() && same_look(order_[j]) &&
               (merged ? order_[j]->merged : order_[j]->mesh == order_[i]->mesh))
            ++j;
        if (!shadow) {
            const int variant = order_[i]->unlit ? kUnlit | (order_[i]->texture ? kTextured : 0)
                                                 : frame_variant_ | (order_[i]->texture ? kTextured : 0);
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

// ---- still meshes ------------------------------------------------------------------------------

void WorldRenderer::track(Item& it) {
    auto [pos, fresh] = tracks_.try_emplace(it.renderer);
    Track& t = pos->second;
    const bool same = !fresh && t.mesh == it.mesh && t.serial == it.mesh->serial && t.texture == it.texture &&
                      std::memcmp(&t.instance, &it.instance, sizeof(Instance)) == 0;
    if (!same) {
        t.instance = it.instance;
        t.mesh = it.mesh;
        t.serial = it.mesh->serial;
        t.texture = it.texture;
        // A mesh first seen counts as still (most of a scene never moves, and so its groups are
        // made with its first frame); one that changes waits till it has kept still a while.
        t.still = fresh ? kStillDraws : 0;
    } else if (t.still < kStillDraws) {
        ++t.still;
    }
    t.seen = draws_;
    it.still = t.still >= kStillDraws;
}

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
        const auto cx =
            static_cast<std::uint16_t>(static_cast<std::int32_t>(std::floor(it.center.x / kCell)));
        const auto cz =
            static_cast<std::uint16_t>(static_cast<std::int32_t>(std::floor(it.center.z / kCell)));
        const std::uint64_t key = static_cast<std::uint64_t>(cx) << 48 |
                                  static_cast<std::uint64_t>(cz) << 32 |
                                  static_cast<std::uint64_t>(it.texture) << 1 | (it.unlit ? 1u : 0u);
        Group& g = groups_[key];
        if (g.seen != draws_) {
            g.seen = draws_;
            g.hash = RunningHash{}.value;
            g.members = 0;
            g.texture = it.texture;
            g.unlit = it.unlit;
            frame_groups_.push_back(&g);
        }
        RunningHash h{g.hash};
        h.add(&it.mesh, sizeof it.mesh);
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
        if (Group& g = *grouped_[i]->group; g.hash != g.built) build_group(g, i, j);
        i = j;
    }
}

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
    for (std::size_t k = from; k < to; ++k)
        g.radius = std::max(g.radius, distance(grouped_[k]->center, g.center) + grouped_[k]->radius);
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        merged_attributes(kMergedFloats * sizeof(float));
    }
    glBindVertexArray(g.vao);
    const std::size_t vbytes = merged_vertices_.size() * sizeof(float),
                      ibytes = merged_indices_.size() * sizeof(std::uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    if (vbytes > g.vertex_bytes) {
        g.vertex_bytes = vbytes;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vbytes), merged_vertices_.data(),
                     GL_STATIC_DRAW);
    } else if (vbytes) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vbytes), merged_vertices_.data());
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    if (ibytes > g.index_bytes) {
        g.index_bytes = ibytes;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ibytes), merged_indices_.data(),
                     GL_STATIC_DRAW);
    } else if (ibytes) {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ibytes), merged_indices_.data());
    }
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(merged_indices_.size());
    g.built = g.hash;
}

// The groups of `visible_groups_`, in its order; for the shadow map only their depth.
void WorldRenderer::draw_groups(bool shadow) {
    identity_model();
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

void WorldRenderer::draw_view(const engine::Engine& engine, const engine::Camera& camera, GLuint framebuffer,
                              int width, int height) {
    // The same pass with this camera, into the framebuffer; no shadows, samples or scaling.
    // The main view's statistics stay those of the main view.
    const WorldStats main = stats_;
    forced_camera_ = &camera;
    output_ = framebuffer;
    draw(engine, width, height);
    forced_camera_ = nullptr;
    output_ = 0;
    stats_ = main;
}

void WorldRenderer::draw(const engine::Engine& engine, int width, int height) {
    stats_ = {};
    ++draws_;
    items_.clear();
    lines_.clear();
    particles_.clear();
    lights_.clear();
    light_positions_.clear();
    camera_ = nullptr;
    sun_ = nullptr;
    const Mat4 identity;
    for (const engine::SceneObject* root : engine.roots())
        if (root->active_self() && !root->destroying()) collect(*root, identity);
    gather_groups();
    if (++frames_ % 600 == 0) {
        std::erase_if(meshes_, [](auto& kv) {
            if (!kv.second.source.expired()) return false;
            glDeleteVertexArrays(1, &kv.second.vao);
            glDeleteBuffers(1, &kv.second.vbo);
            glDeleteBuffers(1, &kv.second.ibo);
            return true;
        });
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

    const engine::QualityLevel q = drawn_quality();
    const engine::Environment& env = engine::RenderSettings::environment();
    const Sky sky = current_sky();

    // Camera basis (a default view of the horizon when the scene has no camera).
    Vec3 right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
    eye_ = {0, 1.7f, 0};
    float fov = 60, near_clip = 0.3f, far_clip = 1000;
    if (camera_) {
        right = column(camera_model_, 0).normalized();
        up = column(camera_model_, 1).normalized();
        forward = column(camera_model_, 2).normalized();
        eye_ = column(camera_model_, 3);
        fov = std::clamp(camera_->field_of_view, 1.f, 179.f);
        near_clip = std::max(camera_->near_clip, 0.01f);
        far_clip = std::max(camera_->far_clip, near_clip + 0.1f);
    }
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.f;
    const Mat4 view_proj =
        mul(perspective(fov, aspect, near_clip, far_clip), view_from(right, up, forward, eye_));
    frustum_planes(view_proj, planes_);

    // The sun.
    Vec3 sun_travel = sun_ ? sun_forward_ : Vec3{0.35f, -0.71f, 0.61f}.normalized();
    const Color sc = sun_ ? sun_->color : kSun;
    const float si = sun_ ? sun_->intensity : 1.f;
    const Vec3 to_sun = -sun_travel;
    const Vec3 sun_color = rgb(sc) * si;
    const Vec3 ambient = env.ambient.a > 0 ? rgb(env.ambient) : lerp(sky.horizon, sky.zenith, 0.5f);
    const Vec3 fog_color = env.fog_color.a > 0 ? rgb(env.fog_color) : sky.horizon;

    // Shadows: an orthographic view of the part of the camera's view within the shadow distance.
    const bool shadows = !forced_camera_ && camera_ && (!sun_ || sun_->shadows) && q.shadow_resolution > 0 &&
                         q.shadow_distance > 0;
    Mat4 light_vp;
    if (shadows) {
        ensure_shadow_map(q.shadow_resolution);
        // The map covers the view within the shadow distance. Its centre moves in steps of an
        // eighth of its size (the map is that much larger), so while the sun and the casters
        // keep still the map stays valid and is not drawn again.
        const float step = q.shadow_distance * 0.6f / 8;
        const float radius = q.shadow_distance * 0.6f + step;
        Vec3 center = eye_ + forward * (q.shadow_distance * 0.5f);
        const Vec3 lup = std::abs(sun_travel.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
        const Vec3 lright = cross(lup, sun_travel).normalized();
        const Vec3 lupv = cross(sun_travel, lright);
        const float cx = std::round(dot(center, lright) / step) * step,
                    cy = std::round(dot(center, lupv) / step) * step,
                    cz = std::round(dot(center, sun_travel) / step) * step;
        center = lright * cx + lupv * cy + sun_travel * cz;
        const float depth = radius + 150;
        light_vp = mul(ortho(radius, 0.1f, 2 * depth),
                       view_from(lright, lupv, sun_travel, center - sun_travel * depth));
        float lp[6][4];
        frustum_planes(light_vp, lp);
        auto begin_shadow = [&](GLuint fbo, bool clear) {
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            glViewport(0, 0, q.shadow_resolution, q.shadow_resolution);
            if (clear) glClear(GL_DEPTH_BUFFER_BIT);
            glEnable(GL_DEPTH_TEST);
            glDepthMask(GL_TRUE);
            glDisable(GL_CULL_FACE);
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.5f, 2.0f);
            glUseProgram(depth_program_);
            glUniformMatrix4fv(glGetUniformLocation(depth_program_, "u_view_proj"), 1, GL_FALSE, light_vp.m);
        };
        // The still casters have a map of their own, drawn again only when they or the sun's view
        // change; the moving ones are drawn each time over a copy of it.
        RunningHash key;
        key.add(light_vp.m, sizeof light_vp.m);
        key.add(&q.shadow_resolution, sizeof q.shadow_resolution);
        visible_groups_.clear();
        for (Group* g : frame_groups_)
            if (!g->unlit && inside(lp, g->center, g->radius)) {
                visible_groups_.push_back(g);
                key.add(&g, sizeof g);
                key.add(&g->built, sizeof g->built);
                stats_.shadow_casters += g->members;
            }
        auto by_mesh = [](const Item* a, const Item* b) {
            return a->merged != b->merged ? a->merged < b->merged : a->mesh < b->mesh;
        };
        // Still casters not in a group: the large meshes (the ground, hills, houses).
        order_.clear();
        for (const Item& it : items_) {
            if (!it.casts || it.group || !it.still || !inside(lp, it.center, it.radius)) continue;
            order_.push_back(&it);
            key.add(&it.mesh, sizeof it.mesh);
            key.add(&it.mesh->serial, sizeof it.mesh->serial);
            key.add(it.instance.model, sizeof it.instance.model);
        }
        stats_.shadow_casters += static_cast<int>(order_.size());
        if (key.value != static_shadow_key_) {
            static_shadow_key_ = key.value;
            ++stats_.static_shadow_draws;
            shadow_dirty_ = {0, 0, q.shadow_resolution, q.shadow_resolution};
            begin_shadow(static_shadow_fbo_, true);
            draw_groups(true);
            std::sort(order_.begin(), order_.end(), by_mesh);
            draw_batches(shadow_buffer_, true);
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
        order_.clear();
        for (const Item& it : items_) {
            if (!it.casts || it.still || !inside(lp, it.center, it.radius)) continue;
            order_.push_back(&it);
            key.add(&it.mesh, sizeof it.mesh);
            key.add(&it.mesh->serial, sizeof it.mesh->serial);
            key.add(it.instance.model, sizeof it.instance.model);
        }
        stats_.shadow_casters += static_cast<int>(order_.size());
        shadow_source_ = order_.empty() ? static_shadow_map_ : shadow_map_;
        if (!order_.empty() && key.value != shadow_key_) {
            shadow_key_ = key.value;
            ++stats_.shadow_draws;
            std::sort(order_.begin(), order_.end(), by_mesh);
            // Where the moving casters fall in the map, in texels: only there does it differ from
            // the still casters' map, so only there is it put back before they are drawn again.
            const int res = q.shadow_resolution;
            const float texels = static_cast<float>(res) * 0.5f;
            float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
            for (const Item* it : order_) {
                const Vec3 c = transform(light_vp, it->center);
                const float r = it->radius / radius;
                for (int a = 0; a < 2; ++a) {
                    const float v = a ? c.y : c.x;
                    lo[a] = std::min(lo[a], v - r), hi[a] = std::max(hi[a], v + r);
                }
            }
            auto texel = [&](float clip) {
                return std::clamp(static_cast<int>((clip + 1) * texels), 0, res);
            };
            const TexelRect moving{texel(lo[0]) - 2, texel(lo[1]) - 2, texel(hi[0]) + 2, texel(hi[1]) + 2};
            const TexelRect& d = shadow_dirty_;
            if (d.x1 > d.x0 && d.y1 > d.y0) {
                glBindFramebuffer(GL_READ_FRAMEBUFFER, static_shadow_fbo_);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadow_fbo_);
                glBlitFramebuffer(d.x0, d.y0, d.x1, d.y1, d.x0, d.y0, d.x1, d.y1, GL_DEPTH_BUFFER_BIT,
                                  GL_NEAREST);
            }
            shadow_dirty_ = {std::max(moving.x0, 0), std::max(moving.y0, 0), std::min(moving.x1, res),
                             std::min(moving.y1, res)};
            begin_shadow(shadow_fbo_, false);
            draw_batches(shadow_buffer_, true);
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
    }

    // Where the world goes: straight to the window, or through a target for scale and samples.
    const float scale = forced_camera_ ? 1.f : q.render_scale;
    const int samples = forced_camera_ ? 0 : q.msaa;
    const int rw = std::max(1, static_cast<int>(std::lround(width * scale)));
    const int rh = std::max(1, static_cast<int>(std::lround(height * scale)));
    const bool offscreen =
        (samples > 0 || rw != width || rh != height) && ensure_target(target_, rw, rh, samples);
    glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? target_.fbo : output_);
    glViewport(0, 0, offscreen ? rw : width, offscreen ? rh : height);
    glDepthMask(GL_TRUE);
    const bool solid = camera_ && camera_->clear == engine::CameraClear::SolidColor;
    const Color bg = solid ? camera_->background : Color{0, 0, 0, 1};
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The sky goes after the opaque world, behind it: only the pixels nothing covers pay for it.
    auto sky_pass = [&] {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        glUseProgram(sky_program_);
        const float t = std::tan(fov * 3.14159265f / 360.0f);
        uniform3(sky_program_, "u_right", right);
        uniform3(sky_program_, "u_up", up);
        uniform3(sky_program_, "u_forward", forward);
        glUniform2f(glGetUniformLocation(sky_program_, "u_extent"), t * aspect, t);
        uniform3(sky_program_, "u_zenith", sky.zenith);
        uniform3(sky_program_, "u_horizon", sky.horizon);
        uniform3(sky_program_, "u_ground", sky.ground);
        uniform3(sky_program_, "u_sun_dir", to_sun);
        uniform3(sky_program_, "u_sun_color", sun_color);
        glBindVertexArray(sky_vao_);
        glUniform2i(glGetUniformLocation(sky_program_, "u_cells"), kSkyColumns, kSkyRows);
        glDrawArrays(GL_TRIANGLES, 0, kSkyColumns * kSkyRows * 6);
        glBindVertexArray(0);
    };
    if (!solid && !camera_) sky_pass();

    if (camera_) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);  // left-handed world: faces wind clockwise seen from the front
        MeshUniforms& u = uniforms_;
        u.view_proj = view_proj;
        u.light_vp = light_vp;
        u.sun_dir = to_sun;
        u.sun_color = sun_color;
        u.sky_ambient = ambient * env.ambient_intensity;
        u.ground_ambient = ambient * (env.ambient_intensity * 0.6f);
        u.eye = eye_;
        u.fog[0] = env.fog_start, u.fog[1] = env.fog_end, u.fog[2] = env.fog ? 1.f : 0.f;
        u.fog_color = fog_color;
        u.shadow[0] = shadows ? 1.f : 0.f;
        u.shadow[1] = shadows ? 0.75f / static_cast<float>(q.shadow_resolution) : 0.f;
        u.shadow[2] = 0.0008f;
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadows ? shadow_source_ : 0);
        // The four point lights nearest the camera.
        std::size_t count = std::min<std::size_t>(lights_.size(), 4);
        for (std::size_t a = 0; a < count; ++a)
            for (std::size_t b = a + 1; b < lights_.size(); ++b)
                if (distance(light_positions_[b], eye_) < distance(light_positions_[a], eye_)) {
                    std::swap(lights_[a], lights_[b]);
                    std::swap(light_positions_[a], light_positions_[b]);
                }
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
        frame_variant_ = (shadows ? kShadows : 0) |
                         (shadows && q.shadow_resolution >= 1024 && !software_ ? kSoftShadows : 0) |
                         (count ? kPointLights : 0) | (q.pixel_lighting ? kPixelLighting : 0);

        // The still groups in the view, nearest first, so what they hide fails the depth test early.
        visible_groups_.clear();
        for (Group* g : frame_groups_)
            if (inside(planes_, g->center, g->radius)) {
                g->distance = std::max(distance(g->center, eye_) - g->radius, 0.f);
                visible_groups_.push_back(g);
                stats_.drawn += g->members;
            }
        std::sort(visible_groups_.begin(), visible_groups_.end(),
                  [](const Group* a, const Group* b) { return a->distance < b->distance; });
        stats_.static_groups = static_cast<int>(visible_groups_.size());
        auto by_batch = [](const Item* a, const Item* b) {
            if (a->unlit != b->unlit) return a->unlit < b->unlit;
            if (a->texture != b->texture) return a->texture < b->texture;
            if (a->merged != b->merged) return a->merged < b->merged;
            return a->mesh < b->mesh;
        };
        for (bool transparent : {false, true}) {
            order_.clear();
            for (const Item& it : items_)
                if (it.transparent == transparent && !it.group && inside(planes_, it.center, it.radius))
                    order_.push_back(&it);
            std::sort(order_.begin(), order_.end(), by_batch);
            stats_.drawn += static_cast<int>(order_.size());
            if (transparent && !solid) {
                sky_pass();
                glEnable(GL_CULL_FACE);
                glDepthMask(GL_TRUE);
            }
            if (transparent) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            }
            draw_batches(instance_buffer_, false);
            if (!transparent) draw_groups(false);
        }
        glDisable(GL_CULL_FACE);

        // Route lines: flat ribbons lying across the horizontal, a little above what they follow.
        scratch_.clear();
        for (const engine::LineRenderer* line : lines_) {
            const auto& pts = line->positions;
            if (pts.size() < 2) continue;
            const Color c = line->color;
            for (std::size_t k = 0; k + 1 < pts.size(); ++k) {
                auto side_at = [&](std::size_t i) {
                    const Vec3 d = (pts[std::min(i + 1, pts.size() - 1)] - pts[i > 0 ? i - 1 : 0]);
                    Vec3 s = cross(Vec3{0, 1, 0}, d).normalized();
                    return (s.length() < 0.5f ? right : s) * (line->width * 0.5f);
                };
                const Vec3 lift{0, 0.05f, 0};
                const Vec3 a = pts[k] + lift, b = pts[k + 1] + lift, sa = side_at(k), sb = side_at(k + 1);
                for (const Vec3& v : {a - sa, a + sa, b + sb, a - sa, b + sb, b - sb})
                    scratch_.insert(scratch_.end(), {v.x, v.y, v.z, c.r, c.g, c.b, c.a});
            }
        }
        if (!scratch_.empty()) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(-1, -4);
            glUseProgram(line_program_);
            glUniformMatrix4fv(glGetUniformLocation(line_program_, "u_view_proj"), 1, GL_FALSE, view_proj.m);
            uniform3(line_program_, "u_eye", eye_);
            glUniform4f(glGetUniformLocation(line_program_, "u_fog"), env.fog_start, env.fog_end,
                        env.fog ? 1.f : 0.f, 0);
            uniform3(line_program_, "u_fog_color", fog_color);
            glBindVertexArray(line_vao_);
            line_buffer_.upload(scratch_.data(), scratch_.size() * sizeof(float));
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(scratch_.size() / 7));
            glDisable(GL_POLYGON_OFFSET_FILL);
        }

        // Particles.
        scratch_.clear();
        for (const engine::ParticleSystem* ps : particles_)
            for (const auto& pt : ps->particles()) {
                const float t = pt.life > 0 ? std::clamp(pt.age / pt.life, 0.f, 1.f) : 1.f;
                const float size = ps->size + (ps->end_size - ps->size) * t;
                const Color a = ps->color, b = ps->end_color;
                scratch_.insert(scratch_.end(),
                                {pt.position.x, pt.position.y, pt.position.z, size, a.r + (b.r - a.r) * t,
                                 a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t});
            }
        if (!scratch_.empty()) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            glUseProgram(particle_program_);
            glUniformMatrix4fv(glGetUniformLocation(particle_program_, "u_view_proj"), 1, GL_FALSE,
                               view_proj.m);
            uniform3(particle_program_, "u_right", right);
            uniform3(particle_program_, "u_up", up);
            glBindVertexArray(particle_vao_);
            particle_buffer_.upload(scratch_.data(), scratch_.size() * sizeof(float));
            glBindBuffer(GL_ARRAY_BUFFER, particle_buffer_.id());
            for (int i = 1; i <= 2; ++i)
                glVertexAttribPointer(
                    i, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                    reinterpret_cast<const void*>(static_cast<std::uintptr_t>((i - 1) * 16)));
            glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(scratch_.size() / 8));
        }
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
    }

    if (offscreen) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, output_);
        glBlitFramebuffer(0, 0, rw, rh, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          rw == width && rh == height ? GL_NEAREST : GL_LINEAR);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_DEPTH_TEST);
}

}  // namespace render
