#pragma once
// A linear RGBA colour, channels nominally 0..1.

#include <string>

#include "engine/math/Mathf.h"

namespace engine {

struct Color {
    float r;
    float g;
    float b;
    float a;  ///< opacity, 1 opaque

    /// Transparent black.
    constexpr Color() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color yellow() { return {1.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static constexpr Color clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
};

constexpr Color operator+(const Color& x, const Color& y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(const Color& x, const Color& y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
/// Channel by channel (tinting).
constexpr Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
constexpr Color operator*(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a * s}; }
constexpr Color operator*(float s, const Color& c) { return c * s; }
constexpr Color operator/(const Color& c, float s) { return {c.r / s, c.g / s, c.b / s, c.a / s}; }
constexpr bool operator==(const Color& x, const Color& y) { return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a; }
constexpr bool operator!=(const Color& x, const Color& y) { return !(x == y); }

constexpr Color lerpUnclamped(const Color& x, const Color& y, float t) {
    return {mathf::lerpUnclamped(x.r, y.r, t), mathf::lerpUnclamped(x.g, y.g, t), mathf::lerpUnclamped(x.b, y.b, t),
            mathf::lerpUnclamped(x.a, y.a, t)};
}
/// t clamped to 0..1.
constexpr Color lerp(const Color& x, const Color& y, float t) { return lerpUnclamped(x, y, mathf::clamp01(t)); }

/// An opaque colour from hue (0..1 round the colour wheel, wrapped), saturation and value (0..1).
Color hsvToRgb(float h, float s, float v);

/// "RRGGBBAA" in upper-case hex: each channel times 255, rounded to nearest with halves to even,
/// clamped to 0..255 (0.5 gives 127.5, which rounds to 128: "80").
std::string toHex8(const Color& c);

}  // namespace engine
