#pragma once
// The six planes of a camera's view volume, for culling boxes.

#include "engine/math/Mat4.h"
#include "engine/math/Vec4.h"
#include "engine/render/Bounds.h"

namespace engine {

struct Frustum {
    Vec4 planes[6];  ///< (normal, offset) with the inside where dot(normal, p) + offset >= 0

    /// The planes of clip space (x, y and z within ±w) pulled back through a view-projection.
    static Frustum fromViewProjection(const Mat4& viewProjection);
    /// False only when the box lies wholly outside one plane (a box near a corner may pass).
    bool intersects(const Bounds& box) const;
};

}  // namespace engine
