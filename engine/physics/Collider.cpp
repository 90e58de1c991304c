/*
 * Forwards a collider's lifecycle and shape changes to the current physics world; without one, the
 * setters still store their values.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void Collider::setCenter(const Vec3& c) {
    center_ = c;
    shapeChanged();
}

void Collider::setTrigger(bool trigger) {
    // Setting the value it already has stops here, so the world is not told to rebuild.
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    shapeChanged();
}

// Looked up on every call rather than cached, so no pointer here can go stale.
Rigidbody* Collider::attachedRigidbody() const { return getComponentInParent<Rigidbody>(); }

void Collider::shapeChanged() {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->colliderChanged(*this);
}

void Collider::enabled() {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->addCollider(*this);
}

void Collider::disabled() {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->removeCollider(*this);
}

void Collider::destroying() {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->removeCollider(*this);
}

}  // namespace engine
