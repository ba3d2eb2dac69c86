#pragma once
// Helpers the world renderer's passes share (WorldRenderer*.cpp only).

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/engine/Hash.h"
#include "platform/engine/Math.h"
#include "platform/engine/Rendering.h"

namespace render::world {

inline engine::Vec3 rgb(const engine::Color& c) {
    return {c.r, c.g, c.b};
}
inline engine::Color srgb(unsigned hex) {
    return {((hex >> 16) & 255) / 255.f, ((hex >> 8) & 255) / 255.f, (hex & 255) / 255.f, 1};
}

inline const engine::Color kZenith = srgb(0x8fd3ff), kHorizon = srgb(0xe6f6ff), kSun = srgb(0xfff4e0);

// The sky is a grid over the screen: its colour from the horizon up (and the sun's glow) is
// worked out at the grid's corners, only the sun's disc per pixel (a software rasterizer pays
// for every power per pixel; the disc's is made of squarings).
constexpr int kSkyColumns = 16, kSkyRows = 24;

// Draws a mesh must keep its place and look, the mini map's included, before it counts as still.
constexpr int kStillDraws = 45;
// Metres a side of the ground cells still meshes are merged by.
constexpr float kCell = 128;

// A running hash of what a cached drawing was made from, eight bytes at a step.
struct RunningHash {
    std::uint64_t value = engine::kFnvStart;
    void add(const void* data, std::size_t bytes) {
        const auto* b = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < bytes; i += 8) {
            std::uint64_t w = 0;
            std::memcpy(&w, b + i, std::min<std::size_t>(8, bytes - i));
            value = engine::fnv1a_step(value, w);
            value ^= value >> 29;
        }
    }
    // The address itself, not what it points at: the same object, kept, hashes the same.
    template <class T>
    void add_address(const T* p) {
        add(&p, sizeof p);
    }
};

// Vertex attributes of merged vertices (position, normal, uv, colour, params) from the bound
// array buffer into the bound vertex array; the model matrix is left to the identity.
void merged_attributes(GLsizei stride);
// Writes `bytes` into the buffer bound to `target`, growing its storage (to `capacity`, which it
// updates) only when they do not fit.
void fill_buffer(GLenum target, const void* data, std::size_t bytes, std::size_t& capacity, GLenum usage);
void identity_model();

inline void uniform3(GLuint p, const char* name, const engine::Vec3& v) {
    glUniform3f(glGetUniformLocation(p, name), v.x, v.y, v.z);
}

}  // namespace render::world
