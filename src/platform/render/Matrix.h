#pragma once
// The renderer's matrix maths, in one place: 4x4 column-major matrices as OpenGL takes them.
// The world is left-handed (+x right, +y up, +z forward); views flip z for OpenGL.

#include "platform/engine/Math.h"

namespace render {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // column-major
};

Mat4 mul(const Mat4& a, const Mat4& b);
// Translation, rotation and scale, applied scale first.
Mat4 trs(const engine::Vec3& p, const engine::Quat& q, const engine::Vec3& s);
engine::Vec3 column(const Mat4& m, int c);
// A point (moved by the translation) and a direction (not moved); inline for the loops over
// vertices.
inline engine::Vec3 transform(const Mat4& m, const engine::Vec3& v) {
    return {m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z + m.m[12],
            m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z + m.m[13],
            m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z + m.m[14]};
}
inline engine::Vec3 transform_direction(const Mat4& m, const engine::Vec3& v) {
    return {m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z, m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z,
            m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z};
}
// How far the view reaches up (and, times the aspect, across) one metre ahead.
float half_extent(float fov_y_degrees);
Mat4 view_from(const engine::Vec3& right, const engine::Vec3& up, const engine::Vec3& forward,
               const engine::Vec3& eye);
Mat4 perspective(float fov_y_degrees, float aspect, float n, float f);
// A cube of half-size `r` across, `n` to `f` deep.
Mat4 ortho(float r, float n, float f);
// The six planes (a, b, c, d; normals inward, unit length) of what `m` keeps.
void frustum_planes(const Mat4& m, float out[6][4]);

}  // namespace render
