#pragma once
// A rotation as a unit quaternion.
//
// Frame: left-handed, X right, Y up, Z forward. A positive angle about an axis turns the other
// two axes the way that takes forward (0,0,1) to right (1,0,0) for +90 degrees about Y (a turn
// to the right seen from above) and forward to down (0,-1,0) for +90 degrees about X (pitch
// +x looks down).
//
// Euler angles are degrees (x pitch, y yaw, z roll) and compose as yaw * pitch * roll:
// fromEuler(x, y, z) = angleAxis(y, up) * angleAxis(x, right) * angleAxis(z, forward), so a
// vector is rolled first, then pitched, then turned to its heading. Euler y is therefore always
// the heading around world up: read toEuler(q), change only y, write it back with fromEuler and
// the pitch and roll stay as they were. toEuler returns each angle in [0, 360); at pitch
// +/-90 (looking straight down or up) heading and roll turn about the same axis, and toEuler
// puts the whole turn into the heading and returns roll 0.
//
// lookRotation(forward, up) gives the rotation whose +Z points along forward and whose +Y is
// as close to up as forward allows (+X = cross(up, forward)). A zero forward gives identity;
// a forward parallel to up (or a zero up) still gives a rotation looking along forward: the
// shortest turn from +Z onto forward.
//
// Composition: (a * b) applies b first, then a. q * v rotates v.

#include "engine/math/Vec3.h"

namespace engine {

struct Quat {
    float x;
    float y;
    float z;
    float w;

    /// The identity rotation.
    constexpr Quat() : x(0.0f), y(0.0f), z(0.0f), w(1.0f) {}
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quat identity() { return {}; }
    /// From Euler angles in degrees (x pitch, y yaw, z roll), see the header comment.
    static Quat fromEuler(const Vec3& degrees);
    static Quat fromEuler(float x, float y, float z) { return fromEuler(Vec3{x, y, z}); }
    /// A turn of `degrees` about `axis` (need not be unit length; a zero axis gives identity).
    static Quat angleAxis(float degrees, const Vec3& axis);
    /// Looks along forward with up as the preferred up, see the header comment.
    static Quat lookRotation(const Vec3& forward, const Vec3& up = Vec3::up());
    /// The shortest turn that takes direction `from` onto direction `to`.
    static Quat fromToRotation(const Vec3& from, const Vec3& to);

    /// This rotation applied to the unit axes.
    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;
};

/// a * b applies b first, then a.
constexpr Quat operator*(const Quat& a, const Quat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

/// v rotated by q (q unit length).
constexpr Vec3 operator*(const Quat& q, const Vec3& v) {
    const Vec3 u{q.x, q.y, q.z};
    const Vec3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}

constexpr Quat& operator*=(Quat& a, const Quat& b) { return a = a * b; }
constexpr bool operator==(const Quat& a, const Quat& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
constexpr bool operator!=(const Quat& a, const Quat& b) { return !(a == b); }

constexpr float dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
/// The opposite rotation (q * inverse(q) is identity); a zero quaternion gives identity.
Quat inverse(const Quat& q);
/// q scaled to unit length; a zero or non-finite quaternion gives identity and logs a warning.
Quat normalized(const Quat& q);
/// Euler angles in degrees, each in [0, 360), see the header comment.
Vec3 toEuler(const Quat& q);
/// Angle in degrees (0..180) of the turn that takes a onto b.
float angle(const Quat& a, const Quat& b);
/// Spherical blend the shortest way round; t clamped to 0..1.
Quat slerp(const Quat& a, const Quat& b, float t);
/// Spherical blend the shortest way round; t outside 0..1 keeps turning past a or b.
Quat slerpUnclamped(const Quat& a, const Quat& b, float t);

inline Vec3 Quat::forward() const { return *this * Vec3::forward(); }
inline Vec3 Quat::right() const { return *this * Vec3::right(); }
inline Vec3 Quat::up() const { return *this * Vec3::up(); }

}  // namespace engine
