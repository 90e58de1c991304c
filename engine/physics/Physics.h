#pragma once
// Scene queries against the current physics world. A ray or sweep that starts inside a collider
// does not report that collider. Without a world every query misses.

#include <optional>

#include "engine/math/Vec3.h"
#include "engine/physics/QueryTriggers.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/ProjectSettings.h"

namespace engine {

namespace Physics {

/// The closest hit along `direction` (need not be normalised) within `maxDistance`.
std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                  LayerMask mask = ProjectSettings::defaultQueryLayers(),
                                  QueryTriggers triggers = QueryTriggers::UseGlobal);
/// The closest hit of a sphere of `radius` swept from `origin`.
std::optional<RaycastHit> sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                     float maxDistance,
                                     LayerMask mask = ProjectSettings::defaultQueryLayers(),
                                     QueryTriggers triggers = QueryTriggers::UseGlobal);

/// The closest hit on level geometry only (solid colliders without a rigid body: floors, walls),
/// past every body and trigger.
std::optional<RaycastHit> raycastLevel(const Vec3& origin, const Vec3& direction, float maxDistance,
                                       LayerMask mask = ProjectSettings::defaultQueryLayers());

}  // namespace Physics

}  // namespace engine
