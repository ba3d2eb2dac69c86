/*
 * Builds the matrices that take a vertex from model space to OpenGL's clip space, and reads
 * columns and planes back out of them. `trs` places an object, `view_from` a camera, and
 * `perspective` or `ortho` projects; `mul` chains them, its right-hand factor applied first. The
 * builders start from the identity a `Mat4` defaults to and write only some cells, so they depend
 * on that default.
 */
#include "platform/render/Matrix.h"

#include <cmath>

namespace render {

using engine::Vec3;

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

// `q` must have unit length. Each rotated axis is multiplied by its own scale, so column 0 has
// length |s.x|.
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

float half_extent(float fov_y_degrees) {
    // Degrees times pi / 360 is half the angle in radians: 90 degrees gives tan(45°) = 1.
    return std::tan(fov_y_degrees * 3.14159265f / 360.0f);
}

Mat4 view_from(const Vec3& right, const Vec3& up, const Vec3& forward, const Vec3& eye) {
    Mat4 v;
    v.m[0] = right.x, v.m[4] = right.y, v.m[8] = right.z, v.m[12] = -dot(right, eye);
    v.m[1] = up.x, v.m[5] = up.y, v.m[9] = up.z, v.m[13] = -dot(up, eye);
    // The dot products bring `eye` to the origin; negating forward gives points ahead a negative
    // z.
    v.m[2] = -forward.x, v.m[6] = -forward.y, v.m[10] = -forward.z, v.m[14] = dot(forward, eye);
    return v;
}

Mat4 perspective(float fov_y_degrees, float aspect, float n, float f) {
    const float t = 1.0f / half_extent(fov_y_degrees);
    Mat4 p;
    p.m[0] = t / aspect;
    p.m[5] = t;
    p.m[10] = (f + n) / (n - f);
    // This makes w = -z, so after the divide z = -n lands on -1 and z = -f on 1.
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
            // Planes come in pairs for x, y and z: an even `p` keeps w + axis >= 0, an odd one w -
            // axis >= 0.
            out[p][k] = row(3, k) + sign * row(axis, k);
            if (k < 3) len += out[p][k] * out[p][k];
        }
        len = std::sqrt(len);
        // `d` is divided as well, so a plane's value at a point is a distance; a zero normal is
        // left unscaled.
        for (int k = 0; k < 4; ++k) out[p][k] /= len > 0 ? len : 1;
    }
}

}  // namespace render
