/*
 * Supplies arithmetic on small aggregates that are copied freely and compared component by
 * component with exact equality. Defaults are neutral: zero vectors, the identity rotation, opaque
 * white. Rotations are combined and applied to vectors through the two Quat operator* overloads,
 * which expect unit quaternions and do not renormalize.
 */
#pragma once
// Small value types: vectors, quaternions, colours. Units: metres, degrees where named.

#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0, y = 0;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
    Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
    friend bool operator==(const Vec3&, const Vec3&) = default;

    float length() const { return std::sqrt(x * x + y * y + z * z); }
    Vec3 normalized() const {
        const float l = length();
        // A length of 1e-8 or less gives the zero vector instead of a division; look_rotation
        // tests for that result.
        return l > 1e-8f ? *this / l : Vec3{};
    }
};

inline float dot(const Vec3& a, const Vec3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
// The order matters: x cross y gives +z, y cross x gives -z.
inline Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float distance(const Vec3& a, const Vec3& b) {
    return (a - b).length();
}
// t is not clamped, so 1.5 goes half the distance beyond b.
inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    return a + (b - a) * t;
}
// Moves `from` towards `to` by at most `max_step`.
inline Vec3 move_towards(const Vec3& from, const Vec3& to, float max_step) {
    const Vec3 d = to - from;
    const float l = d.length();
    // Returning the target itself prevents overshoot and a division by a tiny length. From x = 0
    // to x = 10 with a step of 4, d is scaled by 0.4 and the result is x = 4.
    return l <= max_step || l < 1e-8f ? to : from + d * (max_step / l);
}

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    friend bool operator==(const Quat&, const Quat&) = default;
    // a * b applies b first, then a.
    Quat operator*(const Quat& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Expands q * v * inverse(q) into two cross products, which holds for unit length only.
    Vec3 operator*(const Vec3& v) const {
        const Vec3 u{x, y, z};
        const Vec3 t = cross(u, v) * 2.0f;
        return v + t * w + cross(u, t);
    }
    // This is the conjugate, equal to the inverse only at unit length.
    Quat inverse() const { return {-x, -y, -z, w}; }

    // Euler angles in degrees, applied z, then x, then y (roll, pitch, yaw).
    static Quat from_euler(const Vec3& degrees);
    Vec3 to_euler() const;
    static Quat angle_axis(float degrees, const Vec3& axis);
    // Rotation whose forward (+z) looks along `forward` with +y kept up.
    static Quat look_rotation(const Vec3& forward, const Vec3& up = {0, 1, 0});
};

Quat slerp(const Quat& a, const Quat& b, float t);

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

// NaN fails both comparisons and comes back unchanged.
inline float clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

}  // namespace engine
