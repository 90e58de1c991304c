#pragma once
// A 4D vector: homogeneous points for the camera maths, packed shader parameters.

#include <cmath>

#include "engine/math/Mathf.h"
#include "engine/math/Vec3.h"

namespace engine {

struct Vec4 {
    float x;
    float y;
    float z;
    float w;

    constexpr Vec4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    constexpr Vec4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Vec4 zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vec4 one() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    constexpr Vec4& operator+=(const Vec4& o) { x += o.x; y += o.y; z += o.z; w += o.w; return *this; }
    constexpr Vec4& operator-=(const Vec4& o) { x -= o.x; y -= o.y; z -= o.z; w -= o.w; return *this; }
    constexpr Vec4& operator*=(float s) { x *= s; y *= s; z *= s; w *= s; return *this; }
    constexpr Vec4& operator/=(float s) { x /= s; y /= s; z /= s; w /= s; return *this; }
};

constexpr Vec4 operator+(const Vec4& a, const Vec4& b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
constexpr Vec4 operator-(const Vec4& a, const Vec4& b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vec4 operator-(const Vec4& v) { return {-v.x, -v.y, -v.z, -v.w}; }
constexpr Vec4 operator*(const Vec4& v, float s) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
constexpr Vec4 operator*(float s, const Vec4& v) { return {v.x * s, v.y * s, v.z * s, v.w * s}; }
constexpr Vec4 operator/(const Vec4& v, float s) { return {v.x / s, v.y / s, v.z / s, v.w / s}; }
constexpr bool operator==(const Vec4& a, const Vec4& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
constexpr bool operator!=(const Vec4& a, const Vec4& b) { return !(a == b); }

/// Component-wise product.
constexpr Vec4 scale(const Vec4& a, const Vec4& b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
constexpr float dot(const Vec4& a, const Vec4& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
constexpr float lengthSquared(const Vec4& v) { return dot(v, v); }
inline float length(const Vec4& v) { return std::sqrt(lengthSquared(v)); }
constexpr float distanceSquared(const Vec4& a, const Vec4& b) { return lengthSquared(b - a); }
inline float distance(const Vec4& a, const Vec4& b) { return length(b - a); }

/// Unit vector along v; a zero vector (length below 1e-5) stays zero.
inline Vec4 normalized(const Vec4& v) {
    const float len = length(v);
    return len < 1e-5f ? Vec4{} : v / len;
}

constexpr Vec4 lerpUnclamped(const Vec4& a, const Vec4& b, float t) { return a + (b - a) * t; }
/// t clamped to 0..1.
constexpr Vec4 lerp(const Vec4& a, const Vec4& b, float t) { return lerpUnclamped(a, b, mathf::clamp01(t)); }

/// (x, y, z, w) from a 3D vector and a w (1 for a point, 0 for a direction).
constexpr Vec4 toVec4(const Vec3& v, float w) { return {v.x, v.y, v.z, w}; }
/// (x, y, z) of v; w is dropped (no perspective divide).
constexpr Vec3 toVec3(const Vec4& v) { return {v.x, v.y, v.z}; }

}  // namespace engine
