#pragma once
// The renderer's GLSL, from the files in shaders/ (embedded at build time). Each is written in
// the dialect Gl.h describes and goes after the #version line and any defines.

namespace render::shaders {

// Lighting and fog functions shared by both stages of the mesh shader.
extern const char* const mesh_lighting;
extern const char* const mesh_vert;
extern const char* const mesh_frag;
extern const char* const depth_vert;
extern const char* const depth_frag;
extern const char* const sky_vert;
extern const char* const sky_frag;
extern const char* const line_vert;
extern const char* const line_frag;
extern const char* const particle_vert;
extern const char* const particle_frag;

}  // namespace render::shaders
