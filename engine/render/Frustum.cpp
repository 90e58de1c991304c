/*
 * Takes the six clip planes from a view-projection matrix and tests boxes against them; the planes
 * stay unnormalised, since the test needs just a sign.
 */
#include "engine/render/Frustum.h"

#include <cmath>

namespace engine {

Frustum Frustum::fromViewProjection(const Mat4& m) {
    // Row r dotted with (p, 1) is a clip coordinate, so x >= -w becomes the plane w + x.
    auto row = [&](int r) { return Vec4{m(r, 0), m(r, 1), m(r, 2), m(r, 3)}; };
    const Vec4 x = row(0), y = row(1), z = row(2), w = row(3);
    Frustum f;
    f.planes[0] = w + x;  // left
    f.planes[1] = w - x;  // right
    f.planes[2] = w + y;  // bottom
    f.planes[3] = w - y;  // top
    f.planes[4] = w + z;  // near
    f.planes[5] = w - z;  // far
    return f;
}

bool Frustum::intersects(const Bounds& box) const {
    const Vec3 c = box.center();
    const Vec3 e = box.extents();
    for (const Vec4& p : planes) {
        // The box's half-size along the normal: its nearest corner decides.
        const float reach = std::fabs(p.x) * e.x + std::fabs(p.y) * e.y + std::fabs(p.z) * e.z;
        if (p.x * c.x + p.y * c.y + p.z * c.z + p.w + reach < 0.0f) return false;
    }
    return true;
}

}  // namespace engine
