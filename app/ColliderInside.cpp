/*
 * Tests a point against a collider with a separate rule for each shape. Boxes are tested in the
 * object's local space, round shapes in world space with their sizes worked out first, and both
 * kinds of capsule end in insideCapsule. A point exactly on the surface counts as inside.
 */
#include "app/ColliderInside.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/SphereCollider.h"

namespace tarvex_app {
namespace {

/// Inside the capsule of `radius` whose axis runs `halfSegment` each way from `middle` along `axis`.
bool insideCapsule(const engine::Vec3& point, const engine::Vec3& middle, const engine::Vec3& axis, float halfSegment, float radius) {
    // The clamp finds the nearest point of the axis segment, so `axis` must have unit length. With
    // halfSegment 0.5, a point 0.8 along the axis is measured from 0.5.
    const float along = std::clamp(engine::dot(point - middle, axis), -halfSegment, halfSegment);
    return engine::length(point - (middle + axis * along)) <= radius;
}

}  // namespace

bool pointInside(const engine::Collider& collider, const engine::Vec3& point) {
    const engine::Transform& t = collider.transform();
    const engine::Vec3 s = t.lossyScale();
    switch (collider.shape()) {
        case engine::Collider::Shape::Box: {
            // The inverse transform already takes out the scale, so the size below stays unscaled.
            const engine::Vec3 local = t.inverseTransformPoint(point) - collider.center();
            const engine::Vec3 half = static_cast<const engine::BoxCollider&>(collider).size() * 0.5f;
            return std::fabs(local.x) <= std::fabs(half.x) && std::fabs(local.y) <= std::fabs(half.y) &&
                   std::fabs(local.z) <= std::fabs(half.z);
        }
        case engine::Collider::Shape::Sphere: {
            // The largest axis scale keeps the shape round: radius 0.5 under scale (1, 2, 1)
            // becomes 1.
            const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
            const float r = static_cast<const engine::SphereCollider&>(collider).radius() * scale;
            return engine::length(point - t.transformPoint(collider.center())) <= r;
        }
        case engine::Collider::Shape::Capsule: {
            const auto& capsule = static_cast<const engine::CapsuleCollider&>(collider);
            const float r = capsule.radius() * std::max(std::fabs(s.x), std::fabs(s.z));
            // The height includes both caps: height 2 and radius 0.5 unscaled leave 0.5. The floor
            // of zero turns a squat capsule into a sphere and keeps the clamp's bounds in order.
            const float half = std::max(capsule.height() * std::fabs(s.y) * 0.5f - r, 0.0f);
            return insideCapsule(point, t.transformPoint(collider.center()), engine::normalized(t.up()), half, r);
        }
        case engine::Collider::Shape::Controller: {
            const auto& walker = static_cast<const engine::CharacterController&>(collider);
            // Height and radius are used unscaled here, unlike the capsule above.
            const float half = std::max(walker.height() * 0.5f - walker.radius(), 0.0f);
            return insideCapsule(point, t.transformPoint(collider.center()), {0, 1, 0}, half, walker.radius());
        }
        case engine::Collider::Shape::Mesh: return false;
    }
    return false;
}

}  // namespace tarvex_app
