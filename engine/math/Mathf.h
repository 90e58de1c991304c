#pragma once
// Scalar helpers for gameplay code. Angles are degrees.

#include <climits>
#include <cmath>

namespace engine::mathf {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

constexpr float clamp(float v, float min, float max) { return v < min ? min : (v > max ? max : v); }
constexpr float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
constexpr int clamp(int v, int min, int max) { return v < min ? min : (v > max ? max : v); }

constexpr float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
/// t clamped to 0..1.
constexpr float lerp(float a, float b, float t) { return lerpUnclamped(a, b, clamp01(t)); }
/// Where value lies between a and b as 0..1 (clamped); 0 when a == b.
constexpr float inverseLerp(float a, float b, float value) { return a == b ? 0.0f : clamp01((value - a) / (b - a)); }

/// t wrapped into 0..length (a length of 0 gives 0).
inline float repeat(float t, float length) {
    if (length == 0.0f) return 0.0f;
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

/// b - a wrapped into (-180, 180]: the shortest turn from heading a to heading b.
inline float deltaAngle(float a, float b) {
    float d = repeat(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

/// Turns from a towards b the short way round; t clamped to 0..1.
inline float lerpAngle(float a, float b, float t) { return a + deltaAngle(a, b) * clamp01(t); }

/// current moved towards target by at most maxDelta, never past it.
inline float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

/// True when a and b differ by at most a millionth of their size (or 1e-6 near zero).
inline bool approximately(float a, float b) {
    const float scale = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) <= std::fmax(1e-6f * scale, 1e-6f);
}

namespace detail {
// Float to int saturating at the int range (NaN gives 0), so no conversion is undefined.
inline int saturateToInt(float v) {
    if (!(v == v)) return 0;
    if (v >= 2147483648.0f) return INT_MAX;
    if (v <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(v);
}
}  // namespace detail

inline int ceilToInt(float v) { return detail::saturateToInt(std::ceil(v)); }
inline int floorToInt(float v) { return detail::saturateToInt(std::floor(v)); }
/// Rounds to nearest, halves to even (2.5 -> 2, 3.5 -> 4).
inline int roundToInt(float v) {
    const float f = std::floor(v);
    const float diff = v - f;
    float r = f;
    if (diff > 0.5f || (diff == 0.5f && std::fmod(f, 2.0f) != 0.0f)) r = f + 1.0f;
    return detail::saturateToInt(r);
}

/// 1 for zero and positive values, -1 for negative ones.
constexpr float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

}  // namespace engine::mathf
