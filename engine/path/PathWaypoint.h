#pragma once
// One point a guide path passes through, in the path's local space.

#include "engine/math/Vec3.h"

namespace engine {

struct PathWaypoint {
    Vec3 position;      ///< local-space position, metres
    float roll = 0.0f;  ///< degrees about the direction of travel at this point, blended between points
};

}  // namespace engine
