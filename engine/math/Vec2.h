/*
 * Provides a two-float value type whose free functions return new vectors; only the compound
 * assignments change one in place. Lengths and distances all come down to dot, and normalized,
 * clampLength and moveTowards build on them. Functions that take a square root are inline rather
 * than constexpr, because std::sqrt cannot be relied on in constant expressions.
 */
#pragma once
// A 2D vector: screen positions in pixels (origin bottom left), stick input, UV offsets.

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

struct Vec2 {
    float x;  ///< right
    float y;  ///< up

    // Zeroing here is what lets normalized return Vec2{} as its zero result.
    constexpr Vec2() : x(0.0f), y(0.0f) {}
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vec2 zero() { return {0.0f, 0.0f}; }
    static constexpr Vec2 one() { return {1.0f, 1.0f}; }
    static constexpr Vec2 up() { return {0.0f, 1.0f}; }
    static constexpr Vec2 down() { return {0.0f, -1.0f}; }
    static constexpr Vec2 right() { return {1.0f, 0.0f}; }
    static constexpr Vec2 left() { return {-1.0f, 0.0f}; }

    constexpr Vec2& operator+=(const Vec2& o) { x += o.x; y += o.y; return *this; }
    constexpr Vec2& operator-=(const Vec2& o) { x -= o.x; y -= o.y; return *this; }
    constexpr Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr Vec2& operator/=(float s) { x /= s; y /= s; return *this; }
};

constexpr Vec2 operator+(const Vec2& a, const Vec2& b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vec2 operator-(const Vec2& a, const Vec2& b) { return {a.x - b.x, a.y - b.y}; }
constexpr Vec2 operator-(const Vec2& v) { return {-v.x, -v.y}; }
constexpr Vec2 operator*(const Vec2& v, float s) { return {v.x * s, v.y * s}; }
constexpr Vec2 operator*(float s, const Vec2& v) { return {v.x * s, v.y * s}; }
// A zero s is not checked and gives infinities or NaN, so code that may meet one tests first, as
// normalized does.
constexpr Vec2 operator/(const Vec2& v, float s) { return {v.x / s, v.y / s}; }
// Exact comparison without tolerance: results that differ by rounding are unequal, and a NaN
// component makes a vector unequal to itself.
constexpr bool operator==(const Vec2& a, const Vec2& b) { return a.x == b.x && a.y == b.y; }
constexpr bool operator!=(const Vec2& a, const Vec2& b) { return !(a == b); }

/// Component-wise product.
constexpr Vec2 scale(const Vec2& a, const Vec2& b) { return {a.x * b.x, a.y * b.y}; }
constexpr float dot(const Vec2& a, const Vec2& b) { return a.x * b.x + a.y * b.y; }
// Avoids the square root, which is enough for comparing lengths if the limit is squared too, as in
// clampLength.
constexpr float lengthSquared(const Vec2& v) { return dot(v, v); }
inline float length(const Vec2& v) { return std::sqrt(lengthSquared(v)); }
constexpr float distanceSquared(const Vec2& a, const Vec2& b) { return lengthSquared(b - a); }
inline float distance(const Vec2& a, const Vec2& b) { return length(b - a); }

/// Unit vector along v; a zero direction (length below 1e-5) stays zero.
inline Vec2 normalized(const Vec2& v) {
    const float len = length(v);
    return len < 1e-5f ? Vec2{} : v / len;
}

/// v scaled to length maxLength when its length exceeds it.
inline Vec2 clampLength(const Vec2& v, float maxLength) {
    const float sq = lengthSquared(v);
    // A zero v normally returns here, before the division. Otherwise (3,4) with limit 2 has 25 >
    // 4, is scaled by 2 / 5 and becomes (1.2, 1.6).
    if (sq <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sq));
}

// t outside 0..1 extrapolates: from (0,0) to (10,0), t = 1.5 gives (15,0).
constexpr Vec2 lerpUnclamped(const Vec2& a, const Vec2& b, float t) { return a + (b - a) * t; }
/// t clamped to 0..1.
constexpr Vec2 lerp(const Vec2& a, const Vec2& b, float t) { return lerpUnclamped(a, b, mathf::clamp01(t)); }

/// current moved towards target by at most maxDistanceDelta, never past it.
inline Vec2 moveTowards(const Vec2& current, const Vec2& target, float maxDistanceDelta) {
    const Vec2 delta = target - current;
    const float dist = length(delta);
    // Returning target itself gives an exact arrival that == can detect. The zero test matters for
    // a negative step, which would otherwise divide by zero when already there. From (0,0) to
    // (3,4) a step of 2 gives (1.2, 1.6).
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + delta * (maxDistanceDelta / dist);
}

}  // namespace engine
