/*
 * Moves a character capsule and tells its object's components what it met. Pending changes are
 * placed first, then CharacterMotion sweeps the capsule, and the displacement it achieved goes to
 * both the transform and the Bullet object. Only after that are the touches resolved to colliders
 * and the hooks run, so game code sees the finished move and may destroy what it was told about.
 */
#include <algorithm>
#include <vector>

#include "engine/physics/BulletConversions.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/CharacterMotion.h"
#include "engine/physics/ControllerHit.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

struct PhysicsWorld::Impl::ControllerContact {
    Ref<Collider> collider;  ///< what the capsule met
    Ref<Rigidbody> body;     ///< its attached body, if any
    Vec3 point;              ///< world point of the touch
    Vec3 normal;             ///< towards the capsule
};

PhysicsWorld::ControllerMove PhysicsWorld::Impl::moveController(CharacterController& cc, const Vec3& motion) {
    sync();
    ColliderEntry* found = findCollider(cc);
    if (!found || !found->own) {
        // Not in this world (it was enabled before the world was made): nothing to meet.
        cc.transform().translate(motion);
        // The whole motion counts as achieved, with no sides touched.
        return {CollisionFlags::None, motion};
    }
    ColliderEntry& e = *found;
    btCollisionObject& self = *e.own;
    const btTransform start = controllerPose(cc);
    self.setWorldTransform(start);
    const int layer = cc.object().layer();
    CharacterMotion walker(world, self, groupOf(layer), maskOf(layer));
    CharacterShape shape;
    const auto& capsule = static_cast<const btCapsuleShape&>(*e.shape);
    shape.radius = capsule.getRadius();
    // Bullet's half height leaves out the round ends: 0.5 with a radius of 0.5 makes 1.0 from
    // centre to tip.
    shape.halfHeight = capsule.getHalfHeight() + capsule.getRadius();
    shape.slopeLimit = cc.slopeLimit();
    shape.stepOffset = std::max(cc.stepOffset(), 0.0f);
    // The skin stays within half the radius: at radius 0.5, a setting of 0.4 becomes 0.25.
    shape.skinWidth = std::clamp(cc.skinWidth(), 0.0f, 0.5f * shape.radius);
    CharacterWalk walk = walker.walk(start.getOrigin(), toBt(motion), shape, cc.isGrounded());

    const Vec3 moved = fromBt(walk.displacement);
    cc.transform().translate(moved);
    self.setWorldTransform(btTransform(btQuaternion::getIdentity(), start.getOrigin() + walk.displacement));
    // Setting the transform does not refresh the broadphase box; without this, later queries would
    // look for the capsule where it was.
    world.updateSingleAabb(&self);

    // Resolve every touch before any hook runs: a hook may remove colliders.
    std::vector<ControllerContact> met;
    std::vector<const ColliderEntry*> seen;
    for (const CharacterTouch& t : walk.touches) {
        const ColliderEntry* other = resolve(t.object, t.part, t.index);
        // Each collider is kept once, with its first touch, however many of its parts were met.
        if (!other || other == &e || std::find(seen.begin(), seen.end(), other) != seen.end()) continue;
        seen.push_back(other);
        met.push_back({other->collider, bodyOf(*other), fromBt(t.point), fromBt(t.normal)});
    }
    const ControllerMove result{walk.flags, moved};
    if (met.empty()) return result;

    const float moveLength = length(motion);
    // Zero motion can still touch something, and dividing by its length would give NaN.
    const Vec3 direction = moveLength > 0.0f ? motion / moveLength : Vec3::zero();
    Ref<CharacterController> mover(&cc);
    for (const ControllerContact& m : met) {
        if (!mover || mover->isDoomed()) break;
        if (!usable(m.collider)) continue;
        toComponents(cc.object(), "controllerHit", [&](Component& c) {
            // Checked again for each component, as the hook before it may have destroyed the
            // collider or the mover.
            if (!usable(m.collider) || !mover) return;
            Collider* other = m.collider.get();
            ControllerHit hit{mover.get(), other, m.body.get(), &other->object(), m.point, m.normal, direction, moveLength};
            c.controllerHit(hit);
        });
    }
    return result;
}

}  // namespace engine
