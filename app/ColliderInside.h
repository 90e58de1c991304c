#pragma once
// Whether a point lies inside a collider's shape, as the physics world measures it for its
// queries (a ray or sweep that starts inside a collider does not report that collider): boxes
// and spheres around their centre, capsules along the object's local Y, the walking capsule
// upright along world Y. A mesh collider has no inside.

#include "engine/math/Vec3.h"
#include "engine/physics/Collider.h"

namespace tarvex_app {

bool pointInside(const engine::Collider& collider, const engine::Vec3& point);

}  // namespace tarvex_app
