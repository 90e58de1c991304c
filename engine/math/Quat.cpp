/*
 * Builds rotations from axes, Euler angles and directions, reads them back as angles, and inverts
 * and blends them. fromEuler and toEuler depend on the same yaw * pitch * roll order, so changing
 * one means changing the other. Euler conversion, angle and slerp work in double through GLM and
 * narrow to float at the end. lookRotation falls back to fromToRotation when up yields no usable
 * right axis.
 */
#include "engine/math/Quat.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"

namespace engine {
namespace {

// GLM's constructor takes w first while Quat keeps it last, so components are passed by name, not
// copied as a block.
glm::dquat toGlm(const Quat& q) { return glm::dquat(q.w, q.x, q.y, q.z); }
Quat fromGlm(const glm::dquat& q) {
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z), static_cast<float>(q.w)};
}

// An angle in degrees wrapped into [0, 360).
float wrapDegrees(double degrees) {
    // fmod keeps the sign of its input: -450 gives -90, which the next step turns into 270.
    double d = std::fmod(degrees, 360.0);
    if (d < 0.0) d += 360.0;
    float f = static_cast<float>(d);
    if (f >= 360.0f) f = 0.0f;  // a tiny negative angle rounds up to 360 in float
    return f + 0.0f;            // no -0
}

constexpr double kDeg2RadD = 3.14159265358979323846 / 180.0;
constexpr double kRad2DegD = 180.0 / 3.14159265358979323846;

// Below this cos(pitch) the heading and roll axes coincide as far as float precision can tell.
constexpr double kGimbalCos = 5e-4;

}  // namespace

Quat Quat::angleAxis(float degrees, const Vec3& axis) {
    const Vec3 n = normalized(axis);
    if (n == Vec3{}) return identity();
    // A quaternion holds the sine and cosine of half the angle: 90 degrees about Y gives about (0,
    // 0.7071, 0, 0.7071).
    const float half = degrees * mathf::kDeg2Rad * 0.5f;
    const float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::fromEuler(const Vec3& degrees) {
    const double hx = degrees.x * kDeg2RadD * 0.5;
    const double hy = degrees.y * kDeg2RadD * 0.5;
    const double hz = degrees.z * kDeg2RadD * 0.5;
    const glm::dquat pitch(std::cos(hx), std::sin(hx), 0.0, 0.0);
    const glm::dquat yaw(std::cos(hy), 0.0, std::sin(hy), 0.0);
    const glm::dquat roll(std::cos(hz), 0.0, 0.0, std::sin(hz));
    return fromGlm(yaw * pitch * roll);
}

Quat Quat::fromToRotation(const Vec3& from, const Vec3& to) {
    const Vec3 a = normalized(from);
    const Vec3 b = normalized(to);
    if (a == Vec3{} || b == Vec3{}) return identity();
    const float d = dot(a, b);
    // Directions within about 0.08 degrees of each other count as equal.
    if (d >= 1.0f - 1e-6f) return identity();
    // Near opposite directions the cross product and 1 + d both shrink towards zero, so the
    // general formula below would lose the axis.
    if (d <= -1.0f + 1e-6f) {
        // Half a turn: about world up when it is across the direction, else about right.
        Vec3 axis = normalized(projectOnPlane(Vec3::up(), a));
        if (axis == Vec3{}) axis = normalized(projectOnPlane(Vec3::right(), a));
        return {axis.x, axis.y, axis.z, 0.0f};
    }
    const Vec3 c = cross(a, b);
    // For an angle A the cross product has length sin A and w is 1 + cos A. Their ratio is
    // tan(A/2), so normalising yields the half-angle form without trigonometric calls.
    return normalized(Quat{c.x, c.y, c.z, 1.0f + d});
}

Quat Quat::lookRotation(const Vec3& forward, const Vec3& up) {
    const Vec3 f = normalized(forward);
    if (f == Vec3{}) return identity();
    Vec3 r = cross(up, f);
    const float rLength = length(r);
    // The length of r grows with up, so the tolerance scales with it. The 1e-30 floor keeps the
    // limit above zero, so a zero up also takes this branch and never reaches the division.
    if (rLength < 1e-6f * std::fmax(length(up), 1e-30f) || !std::isfinite(rLength)) {
        return fromToRotation(Vec3::forward(), f);
    }
    r = r / rLength;
    // f and r are perpendicular unit vectors, so u is already unit length. It replaces up, which
    // may lean along f.
    const Vec3 u = cross(f, r);
    const glm::dmat3 basis(glm::dvec3(r.x, r.y, r.z), glm::dvec3(u.x, u.y, u.z), glm::dvec3(f.x, f.y, f.z));
    return fromGlm(glm::normalize(glm::quat_cast(basis)));
}

Quat inverse(const Quat& q) {
    const float sq = dot(q, q);
    if (!(sq > 0.0f) || !std::isfinite(sq)) {
        log::warning("Quat inverse: the quaternion is zero or not finite; using identity");
        return Quat::identity();
    }
    // Dividing the conjugate by the squared length makes this hold for non-unit q too: length 2
    // gives an inverse of length 0.5.
    return Quat{-q.x / sq, -q.y / sq, -q.z / sq, q.w / sq};
}

Quat normalized(const Quat& q) {
    const float sq = dot(q, q);
    if (!(sq > 1e-20f) || !std::isfinite(sq)) {
        log::warning("Quat normalized: the quaternion is zero or not finite; using identity");
        return Quat::identity();
    }
    const float inv = 1.0f / std::sqrt(sq);
    return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
}

Vec3 toEuler(const Quat& rotation) {
    glm::dquat q = toGlm(rotation);
    const double len = glm::length(q);
    if (!(len > 0.0) || !std::isfinite(len)) return {};
    q /= len;
    // The rotation matrix terms that the yaw * pitch * roll order leaves readable.
    const double m00 = 1.0 - 2.0 * (q.y * q.y + q.z * q.z);
    const double m01 = 2.0 * (q.x * q.y - q.z * q.w);
    const double m02 = 2.0 * (q.x * q.z + q.y * q.w);
    const double m10 = 2.0 * (q.x * q.y + q.z * q.w);
    const double m11 = 1.0 - 2.0 * (q.x * q.x + q.z * q.z);
    const double m12 = 2.0 * (q.y * q.z - q.x * q.w);
    const double m22 = 1.0 - 2.0 * (q.x * q.x + q.y * q.y);

    // This is never negative, which keeps pitch within -90..90 before wrapping; atan2 also stays
    // accurate near the ends, where asin would not.
    const double cosPitch = std::sqrt(m10 * m10 + m11 * m11);
    const double pitch = std::atan2(-m12, cosPitch);
    double yaw = 0.0;
    double roll = 0.0;
    if (cosPitch > kGimbalCos) {
        // Both arguments carry the same factor cos(pitch), which cancels while it is positive; the
        // same holds for roll.
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    } else if (m12 < 0.0) {
        // Here m01 and m00 become the sine and cosine of yaw - roll, so Euler (90, 30, 10) reads
        // back as about (90, 20, 0).
        yaw = std::atan2(m01, m00);  // looking straight down: heading - roll is all that is left
    } else {
        yaw = std::atan2(-m01, m00);  // looking straight up: heading + roll
    }
    return {wrapDegrees(pitch * kRad2DegD), wrapDegrees(yaw * kRad2DegD), wrapDegrees(roll * kRad2DegD)};
}

float angle(const Quat& a, const Quat& b) {
    const glm::dquat d = glm::inverse(glm::normalize(toGlm(a))) * glm::normalize(toGlm(b));
    const double v = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!std::isfinite(v)) return 0.0f;
    // q and -q are the same rotation, so |w| picks the turn of at most 180 degrees. atan2 keeps
    // precision for small angles, where acos would lose it.
    return static_cast<float>(2.0 * std::atan2(v, std::fabs(d.w)) * kRad2DegD);
}

Quat slerpUnclamped(const Quat& a, const Quat& b, float t) {
    const glm::dquat r = glm::slerp(glm::normalize(toGlm(a)), glm::normalize(toGlm(b)), static_cast<double>(t));
    // Renormalises after narrowing, which removes the rounding error in the length.
    return normalized(fromGlm(r));
}

Quat slerp(const Quat& a, const Quat& b, float t) { return slerpUnclamped(a, b, mathf::clamp01(t)); }

}  // namespace engine
