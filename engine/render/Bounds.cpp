#include "engine/render/Bounds.h"

#include <cmath>

namespace engine {

Bounds Bounds::transformed(const Mat4& m) const {
    // The centre moves as a point; each world half-size sums the absolute contributions of the
    // local half-sizes, so the new box holds every corner of the old one.
    const Vec3 c = m.transformPoint(center());
    const Vec3 e = extents();
    Vec3 half;
    for (int row = 0; row < 3; ++row) {
        const float h = std::fabs(m(row, 0)) * e.x + std::fabs(m(row, 1)) * e.y + std::fabs(m(row, 2)) * e.z;
        (row == 0 ? half.x : row == 1 ? half.y : half.z) = h;
    }
    return Bounds{c - half, c + half};
}

}  // namespace engine
