#pragma once
// What a frame asks of the GPU, counted at the OpenGL calls themselves (a phone's GPU is not
// this machine's, but the work handed to it is the same): draw calls, triangles, state changes,
// the memory held in textures, buffers and render targets, and overdraw (samples that passed the
// depth test in colour passes, over the pixels shown). Off until `enable`; then every call of
// the renderer goes through a counting wrapper.

#include <cstddef>
#include <string>

namespace render {

struct GpuFrameStats {
    long draw_calls = 0;
    long triangles = 0;
    long state_changes = 0;  // program, texture, vertex array, framebuffer, enable/disable, blend, depth
    std::size_t texture_bytes = 0, buffer_bytes = 0, target_bytes = 0;  // held now
    double overdraw = 0;                                                // shaded samples per pixel shown
    std::size_t gpu_bytes() const { return texture_bytes + buffer_bytes + target_bytes; }
};

// A mid-range phone's share for one frame of the busiest level.
struct GpuBudget {
    long draw_calls = 150;
    long triangles = 250'000;
    std::size_t gpu_bytes = std::size_t(128) << 20;
    double overdraw = 2.5;
};

namespace gl_stats {

// Needs a current context; afterwards the counts run.
void enable();
bool enabled();
// Between these two: one frame of `width` x `height` pixels shown.
void begin_frame();
GpuFrameStats end_frame(int width, int height);
// "draw calls 42, triangles 12.3 k, state changes 310, GPU memory 20.1 MiB (textures ..., buffers
// ..., targets ...), overdraw 1.62"
std::string describe(const GpuFrameStats& s);
// The figures over `budget`, as "draw calls 180 > 150; ..." (empty when within it).
std::string over_budget(const GpuFrameStats& s, const GpuBudget& budget = {});

}  // namespace gl_stats

}  // namespace render
