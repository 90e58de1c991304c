#pragma once
// A 3D vector in metres. The world frame is left-handed: X right, Y up, Z forward.

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vec2.h"

namespace engine {

struct Vec3 {
    float x;  ///< right
    float y;  ///< up
    float z;  ///< forward

    constexpr Vec3() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vec3 zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vec3 one() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vec3 up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vec3 down() { return {0.0f, -1.0f, 0.0f}; }
    static constexpr Vec3 forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vec3 back() { return {0.0f, 0.0f, -1.0f}; }
    static constexpr Vec3 right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vec3 left() { return {-1.0f, 0.0f, 0.0f}; }

    constexpr Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    constexpr Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    constexpr Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr Vec3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }
};

constexpr Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator-(const Vec3& v) { return {-v.x, -v.y, -v.z}; }
constexpr Vec3 operator*(const Vec3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vec3 operator*(float s, const Vec3& v) { return {v.x * s, v.y * s, v.z * s}; }
constexpr Vec3 operator/(const Vec3& v, float s) { return {v.x / s, v.y / s, v.z / s}; }
constexpr bool operator==(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
constexpr bool operator!=(const Vec3& a, const Vec3& b) { return !(a == b); }

/// Component-wise product.
constexpr Vec3 scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
constexpr float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
/// The usual component formula; in our left-handed frame cross(right, up) is forward.
constexpr Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr float lengthSquared(const Vec3& v) { return dot(v, v); }
inline float length(const Vec3& v) { return std::sqrt(lengthSquared(v)); }
constexpr float distanceSquared(const Vec3& a, const Vec3& b) { return lengthSquared(b - a); }
inline float distance(const Vec3& a, const Vec3& b) { return length(b - a); }

/// Unit vector along v; a zero direction (length below 1e-5) stays zero.
inline Vec3 normalized(const Vec3& v) {
    const float len = length(v);
    return len < 1e-5f ? Vec3{} : v / len;
}

/// v scaled to length maxLength when its length exceeds it.
inline Vec3 clampLength(const Vec3& v, float maxLength) {
    const float sq = lengthSquared(v);
    if (sq <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sq));
}

/// v with its part along normal removed; a zero normal leaves v unchanged.
inline Vec3 projectOnPlane(const Vec3& v, const Vec3& normal) {
    const float sq = lengthSquared(normal);
    if (sq < 1e-12f) return v;
    return v - normal * (dot(v, normal) / sq);
}

/// v on the ground plane: (x, 0, z).
constexpr Vec3 horizontal(const Vec3& v) { return {v.x, 0.0f, v.z}; }

constexpr Vec3 lerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
/// t clamped to 0..1.
constexpr Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return lerpUnclamped(a, b, mathf::clamp01(t)); }

/// current moved towards target by at most maxDistanceDelta, never past it.
inline Vec3 moveTowards(const Vec3& current, const Vec3& target, float maxDistanceDelta) {
    const Vec3 delta = target - current;
    const float dist = length(delta);
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + delta * (maxDistanceDelta / dist);
}

/// Unsigned angle between two directions in degrees (0..180); 0 when either is zero.
inline float angleBetween(const Vec3& a, const Vec3& b) {
    const float c = length(cross(a, b));
    const float d = dot(a, b);
    if (c == 0.0f && d == 0.0f) return 0.0f;
    return std::atan2(c, d) * mathf::kRad2Deg;
}

/// (x, y) of v; z is dropped.
constexpr Vec2 toVec2(const Vec3& v) { return {v.x, v.y}; }
/// (x, y, z) from a 2D vector and a z.
constexpr Vec3 toVec3(const Vec2& v, float z = 0.0f) { return {v.x, v.y, z}; }

}  // namespace engine
