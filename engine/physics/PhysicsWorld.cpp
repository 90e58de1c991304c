#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/physics/BulletConversions.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/scene/Runtime.h"

namespace engine {

namespace {

PhysicsWorld* g_current = nullptr;  ///< the world made last

}  // namespace

PhysicsWorld::PhysicsWorld(Runtime& runtime) : impl_(std::make_unique<Impl>(runtime)) {
    if (g_current) log::warning("PhysicsWorld: a second world replaces the current one");
    g_current = this;
    runtime.addSystem(*this);
}

PhysicsWorld::~PhysicsWorld() {
    if (g_current == this) g_current = nullptr;
    if (Runtime::currentOrNull() == &impl_->runtime) impl_->runtime.removeSystem(*this);
}

PhysicsWorld* PhysicsWorld::current() { return g_current; }

void PhysicsWorld::simulatePhysics(float step) {
    if (!(step > 0.0f)) return;
    impl_->step(step);
}

Vec3 PhysicsWorld::gravity() const { return fromBt(impl_->world.getGravity()); }

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                LayerMask mask, QueryTriggers triggers) {
    return impl_->raycast(origin, direction, maxDistance, mask, triggers);
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                   float maxDistance, LayerMask mask, QueryTriggers triggers) {
    return impl_->sphereCast(origin, radius, direction, maxDistance, mask, triggers);
}

void PhysicsWorld::addCollider(Collider& collider) {
    auto& slot = impl_->colliders[&collider];
    if (!slot) {
        slot = std::make_unique<Impl::ColliderEntry>();
        slot->collider = &collider;
    }
    slot->dirty = true;
    impl_->topologyDirty = true;
}

void PhysicsWorld::removeCollider(Collider& collider) {
    auto it = impl_->colliders.find(&collider);
    if (it == impl_->colliders.end()) return;
    impl_->takeOut(*it->second);
    impl_->colliders.erase(it);
}

void PhysicsWorld::colliderChanged(Collider& collider) {
    auto it = impl_->colliders.find(&collider);
    if (it == impl_->colliders.end()) return;
    Impl::ColliderEntry& e = *it->second;
    impl_->takeOut(e);
    e.dirty = true;
    impl_->topologyDirty = true;
}

void PhysicsWorld::addBody(Rigidbody& body) {
    auto& slot = impl_->bodies[&body];
    if (!slot) {
        slot = std::make_unique<Impl::BodyEntry>();
        slot->rigidbody = &body;
        btRigidBody::btRigidBodyConstructionInfo info(body.mass(), nullptr, nullptr);
        slot->body = std::make_unique<btRigidBody>(info);
        slot->body->setUserIndex(Impl::kBodyObject);
        slot->body->setUserPointer(slot.get());
        slot->body->setUserIndex3(0);
    }
    slot->dirty = true;
    impl_->topologyDirty = true;
}

void PhysicsWorld::removeBody(Rigidbody& body) {
    auto it = impl_->bodies.find(&body);
    if (it == impl_->bodies.end()) return;
    Impl::BodyEntry& b = *it->second;
    if (b.inWorld) impl_->world.removeRigidBody(b.body.get());
    for (Impl::ColliderEntry* child : b.children) {
        child->body = nullptr;
        child->dirty = true;
        impl_->forgetPairs(child);
    }
    impl_->bodies.erase(it);
    impl_->topologyDirty = true;
}

void PhysicsWorld::bodyChanged(Rigidbody& body) {
    auto it = impl_->bodies.find(&body);
    if (it == impl_->bodies.end()) return;
    it->second->dirty = true;
    impl_->topologyDirty = true;
}

void PhysicsWorld::bodyMoved(Rigidbody& body) {
    auto it = impl_->bodies.find(&body);
    if (it == impl_->bodies.end()) return;
    btRigidBody& rb = *it->second->body;
    const btTransform pose = poseOf(body.transform());
    rb.setWorldTransform(pose);
    if (!body.isKinematic()) {
        rb.setInterpolationWorldTransform(pose);
        rb.activate(true);
        // A dynamic body put somewhere is drawn there, not blended from where it was.
        impl_->runtime.drawnPoses().placed(body.object());
    }
}

Vec3 PhysicsWorld::velocity(const Rigidbody& body) const {
    auto it = impl_->bodies.find(&body);
    if (it == impl_->bodies.end()) return Vec3::zero();
    return fromBt(it->second->body->getLinearVelocity());
}

void PhysicsWorld::setVelocity(Rigidbody& body, const Vec3& v) {
    auto it = impl_->bodies.find(&body);
    if (it == impl_->bodies.end() || body.isKinematic()) return;
    it->second->body->setLinearVelocity(toBt(v));
    it->second->body->activate(true);
}

void PhysicsWorld::addForce(Rigidbody& body, const Vec3& force, ForceMode mode) {
    auto it = impl_->bodies.find(&body);
    if (it == impl_->bodies.end() || body.isKinematic()) return;
    btRigidBody& rb = *it->second->body;
    const btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force: rb.applyCentralForce(f); break;
        case ForceMode::Impulse: rb.applyCentralImpulse(f); break;
        case ForceMode::Acceleration: rb.applyCentralForce(f * body.mass()); break;
        case ForceMode::VelocityChange: rb.setLinearVelocity(rb.getLinearVelocity() + f); break;
    }
    rb.activate(true);
}

void PhysicsWorld::addForceAtPosition(Rigidbody& body, const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    auto it = impl_->bodies.find(&body);
    if (it == impl_->bodies.end() || body.isKinematic()) return;
    btRigidBody& rb = *it->second->body;
    const btVector3 f = toBt(force);
    const btVector3 arm = toBt(worldPoint) - rb.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: rb.applyForce(f, arm); break;
        case ForceMode::Impulse: rb.applyImpulse(f, arm); break;
        case ForceMode::Acceleration: rb.applyForce(f * body.mass(), arm); break;
        case ForceMode::VelocityChange: rb.applyImpulse(f * body.mass(), arm); break;
    }
    rb.activate(true);
}

PhysicsWorld::ControllerMove PhysicsWorld::moveController(CharacterController& controller, const Vec3& motion) {
    return impl_->moveController(controller, motion);
}

void PhysicsWorld::sleep(Rigidbody& body) {
    auto it = impl_->bodies.find(&body);
    if (it == impl_->bodies.end() || body.isKinematic()) return;
    btRigidBody& rb = *it->second->body;
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.setActivationState(ISLAND_SLEEPING);
}

}  // namespace engine
