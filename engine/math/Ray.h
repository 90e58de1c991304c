#pragma once
// A half-line for picking and line-of-sight tests.

#include "engine/math/Vec3.h"

namespace engine {

struct Ray {
    Vec3 origin;     ///< where it starts
    Vec3 direction;  ///< which way it goes (callers keep it unit length for distances in metres)

    /// The point `distance` along the direction from the origin.
    constexpr Vec3 point(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
