#pragma once
// An axis-aligned box, for culling.

#include <algorithm>

#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"

namespace engine {

struct Bounds {
    Vec3 min{0, 0, 0};  ///< lowest corner
    Vec3 max{0, 0, 0};  ///< highest corner

    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    void encapsulate(const Vec3& p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    /// The box around this one after a transform.
    Bounds transformed(const Mat4& m) const;
};

}  // namespace engine
