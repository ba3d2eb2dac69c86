/*
 * Converts quaternions to and from angle-axis, Euler and look-direction forms, and interpolates
 * between them. Angles enter and leave in degrees, with radians used only inside. In a quaternion
 * product the right-hand factor acts first, so from_euler and to_euler must change together if the
 * order ever does.
 */
#include "platform/engine/Math.h"

namespace engine {

namespace {
constexpr float kDeg = 3.14159265358979f / 180.0f;
}

Quat Quat::angle_axis(float degrees, const Vec3& axis) {
    const Vec3 n = axis.normalized();
    const float h = degrees * kDeg * 0.5f;
    const float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::from_euler(const Vec3& d) {
    return angle_axis(d.y, {0, 1, 0}) * angle_axis(d.x, {1, 0, 0}) * angle_axis(d.z, {0, 0, 1});
}

Vec3 Quat::to_euler() const {
    // Inverse of from_euler's y * x * z order.
    const float sinx = 2.0f * (w * x - y * z);
    Vec3 e;
    // Near 90 degrees of pitch, yaw and roll turn about the same axis, so roll is fixed at 0 and
    // yaw takes the whole turn. The branch also keeps a sinx rounded past 1 away from asin, which
    // would give NaN.
    if (std::fabs(sinx) >= 0.9999f) {
        e.x = std::copysign(90.0f, sinx);
        e.y = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z)) / kDeg;
        e.z = 0;
    } else {
        e.x = std::asin(sinx) / kDeg;
        e.y = std::atan2(2.0f * (x * z + w * y), 1.0f - 2.0f * (x * x + y * y)) / kDeg;
        e.z = std::atan2(2.0f * (x * y + w * z), 1.0f - 2.0f * (x * x + z * z)) / kDeg;
    }
    // Shifts negative angles up by a full turn: -90 becomes 270.
    auto wrap = [](float a) { return a < 0 ? a + 360.0f : a; };
    return {wrap(e.x), wrap(e.y), wrap(e.z)};
}

Quat Quat::look_rotation(const Vec3& forward, const Vec3& up) {
    const Vec3 f = forward.normalized();
    if (f.length() < 1e-6f) return {};
    Vec3 r = cross(up, f).normalized();
    // A forward parallel to up leaves no cross product, so x serves as the right axis.
    if (r.length() < 1e-6f) r = {1, 0, 0};
    const Vec3 u = cross(f, r);
    // Rotation matrix columns r, u, f to quaternion.
    const float trace = r.x + u.y + f.z;
    Quat q;
    // In each branch s is four times the component taken directly. Testing the trace, then the
    // largest diagonal entry, keeps s well above zero for the divisions. The identity has trace 3,
    // so s = 4 and w = 1.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(u.z - f.y) / s, (f.x - r.z) / s, (r.y - u.x) / s, 0.25f * s};
    } else if (r.x > u.y && r.x > f.z) {
        const float s = std::sqrt(1.0f + r.x - u.y - f.z) * 2.0f;
        q = {0.25f * s, (u.x + r.y) / s, (f.x + r.z) / s, (u.z - f.y) / s};
    } else if (u.y > f.z) {
        const float s = std::sqrt(1.0f + u.y - r.x - f.z) * 2.0f;
        q = {(u.x + r.y) / s, 0.25f * s, (f.y + u.z) / s, (f.x - r.z) / s};
    } else {
        const float s = std::sqrt(1.0f + f.z - r.x - u.y) * 2.0f;
        q = {(f.x + r.z) / s, (f.y + u.z) / s, 0.25f * s, (r.y - u.x) / s};
    }
    return q;
}

Quat slerp(const Quat& a, const Quat& b_in, float t) {
    Quat b = b_in;
    float c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // b and -b are the same rotation; negating takes the shorter arc.
    if (c < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        c = -c;
    }
    float ka = 1 - t, kb = t;
    // For nearly equal rotations sin(th) approaches zero, so the linear weights stay and the
    // normalization below restores unit length.
    if (c < 0.9995f) {
        const float th = std::acos(c);
        const float s = std::sin(th);
        ka = std::sin((1 - t) * th) / s;
        kb = std::sin(t * th) / s;
    }
    Quat q{a.x * ka + b.x * kb, a.y * ka + b.y * kb, a.z * ka + b.z * kb, a.w * ka + b.w * kb};
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

}  // namespace engine
