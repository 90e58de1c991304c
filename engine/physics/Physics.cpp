/*
 * Forwards the free-function scene queries to the current PhysicsWorld. The world is looked up
 * again on each call, so no pointer to a destroyed one is kept here. With no world the result is
 * an empty optional, the same as a miss, so callers cannot tell the two apart.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine::Physics {

std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                  LayerMask mask, QueryTriggers triggers) {
    PhysicsWorld* w = PhysicsWorld::current();
    if (!w) return std::nullopt;
    return w->raycast(origin, direction, maxDistance, mask, triggers);
}

std::optional<RaycastHit> raycastLevel(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask) {
    PhysicsWorld* w = PhysicsWorld::current();
    if (!w) return std::nullopt;
    return w->raycastLevel(origin, direction, maxDistance, mask);
}

std::optional<RaycastHit> sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                     float maxDistance, LayerMask mask, QueryTriggers triggers) {
    PhysicsWorld* w = PhysicsWorld::current();
    if (!w) return std::nullopt;
    return w->sphereCast(origin, radius, direction, maxDistance, mask, triggers);
}

}  // namespace engine::Physics
