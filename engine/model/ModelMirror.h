#pragma once
// glTF is right-handed (+Y up, +Z forward, so its +X is our left); the engine is left-handed.
// A model is mirrored in X as it is read: points and directions (x, y, z) -> (-x, y, z),
// rotations (x, y, z, w) -> (x, -y, -z, w), matrices M -> S·M·S with S = diag(-1, 1, 1, 1),
// scales unchanged.
//
// Winding: a glTF front face is counter-clockwise seen from the front, so cross(b - a, c - a)
// points out of it. Mirroring the points flips that cross product to point in, while the
// engine's front face (clockwise seen from the front, in its left-handed frame) needs it to
// point out, as for the engine's own meshes. So the reader swaps the last two indices of every
// triangle: what is a front face in the file stays a front face on screen.

#include "engine/math/Mat4.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine::mirror {

constexpr Vec3 point(const Vec3& p) { return {-p.x, p.y, p.z}; }
constexpr Quat rotation(const Quat& q) { return {q.x, -q.y, -q.z, q.w}; }
inline Mat4 matrix(const Mat4& m) {
    Mat4 out = m;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if ((r == 0) != (c == 0)) out(r, c) = -m(r, c);
        }
    }
    return out;
}

}  // namespace engine::mirror
