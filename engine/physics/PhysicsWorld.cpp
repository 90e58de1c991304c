/*
 * Keeps the records of registered colliders, bodies and joints that the simulation works from.
 * Additions and edits mostly mark entries dirty, and Impl's sync functions rebuild the Bullet
 * objects later; removals act at once, because the component may be about to go. An entry is owned
 * by a map keyed by serial and found through an index keyed by component address, so the two must
 * change together. Velocity, force and sleep calls act on the btRigidBody directly and do nothing
 * for an unregistered body.
 */
#include "engine/physics/PhysicsWorld.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Joint.h"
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
    // A newer world may have taken over, and its pointer must stay. Destroying the newer one does
    // not bring an older one back.
    if (g_current == this) g_current = nullptr;
    // Only the address is compared first, so a runtime that is no longer current is not called.
    if (Runtime::currentOrNull() == &impl_->runtime) impl_->runtime.removeSystem(*this);
}

PhysicsWorld* PhysicsWorld::current() { return g_current; }

void PhysicsWorld::simulatePhysics(float step) {
    // The negated test also turns away NaN, which step <= 0 would let through.
    if (!(step > 0.0f)) return;
    impl_->step(step);
}

Vec3 PhysicsWorld::gravity() const { return fromBt(impl_->world.getGravity()); }

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                LayerMask mask, QueryTriggers triggers) {
    return impl_->raycast(origin, direction, maxDistance, mask, triggers);
}

std::optional<RaycastHit> PhysicsWorld::raycastLevel(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                     LayerMask mask) {
    // Triggers are ignored whatever the global setting, and the last argument skips colliders held
    // by a body.
    return impl_->raycast(origin, direction, maxDistance, mask, QueryTriggers::Ignore, true);
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                   float maxDistance, LayerMask mask, QueryTriggers triggers) {
    return impl_->sphereCast(origin, radius, direction, maxDistance, mask, triggers);
}

void PhysicsWorld::addCollider(Collider& collider) {
    // The index makes a null slot for a new collider, and the reference lets it be filled below.
    // Adding one twice keeps its entry and serial and only marks it for placing again.
    Impl::ColliderEntry*& found = impl_->colliderIndex[&collider];
    if (!found) {
        auto entry = std::make_unique<Impl::ColliderEntry>();
        entry->collider = &collider;
        const Impl::Serial serial = impl_->nextSerial++;
        entry->serial = serial;
        found = entry.get();
        impl_->colliders.emplace(serial, std::move(entry));
    }
    found->dirty = true;
    impl_->topologyDirty = true;
}

void PhysicsWorld::removeCollider(Collider& collider) {
    Impl::ColliderEntry* e = impl_->findCollider(collider);
    if (!e) return;
    // The shape must leave the world and its body while the entry still exists; the last erase
    // frees the entry.
    impl_->takeOut(*e);
    const Impl::Serial serial = e->serial;
    impl_->colliderIndex.erase(&collider);
    impl_->colliders.erase(serial);
}

void PhysicsWorld::colliderChanged(Collider& collider) {
    Impl::ColliderEntry* e = impl_->findCollider(collider);
    if (!e) return;
    // The old shape goes at once; the new one is built at the next sync(), so several edits in a
    // row cost one rebuild.
    impl_->takeOut(*e);
    e->dirty = true;
    impl_->topologyDirty = true;
}

void PhysicsWorld::addBody(Rigidbody& body) {
    Impl::BodyEntry*& found = impl_->bodyIndex[&body];
    if (!found) {
        auto entry = std::make_unique<Impl::BodyEntry>();
        entry->rigidbody = &body;
        // The entry is on the heap, so this pointer and the body's user pointer stay good when the
        // unique_ptr moves into the map.
        entry->follow.entry = entry.get();
        const Impl::Serial serial = impl_->nextSerial++;
        entry->serial = serial;
        // No motion state and no shape yet: the dirty flag set below leaves the compound, mass and
        // flags to the rebuild.
        btRigidBody::btRigidBodyConstructionInfo info(body.mass(), nullptr, nullptr);
        entry->body = std::make_unique<btRigidBody>(info);
        entry->body->setUserIndex(Impl::kBodyObject);
        entry->body->setUserPointer(entry.get());
        entry->body->setUserIndex3(0);
        found = entry.get();
        impl_->bodies.emplace(serial, std::move(entry));
    }
    found->dirty = true;
    impl_->topologyDirty = true;
}

void PhysicsWorld::removeBody(Rigidbody& body) {
    Impl::BodyEntry* found = impl_->findBody(body);
    if (!found) return;
    Impl::BodyEntry& b = *found;
    // Constraints refer to the btRigidBody, so they go before it leaves the world and is freed.
    impl_->dropConstraintsOf(b);
    if (b.inWorld) impl_->world.removeRigidBody(b.body.get());
    // The colliders stay registered without their body. Their pointer to it is cleared before the
    // entry is freed, and being dirty they get a new placement at the next sync().
    for (Impl::ColliderEntry* child : b.children) {
        child->body = nullptr;
        child->dirty = true;
        impl_->forgetPairs(*child);
    }
    const Impl::Serial serial = b.serial;
    impl_->bodyIndex.erase(&body);
    impl_->bodies.erase(serial);
    impl_->topologyDirty = true;
    // The gathered list of dynamic bodies holds raw entry pointers, so it must be built again.
    impl_->followersDirty = true;
}

void PhysicsWorld::bodyChanged(Rigidbody& body) {
    Impl::BodyEntry* b = impl_->findBody(body);
    if (!b) return;
    b->dirty = true;
    impl_->topologyDirty = true;
}

void PhysicsWorld::bodyMoved(Rigidbody& body) {
    Impl::BodyEntry* b = impl_->findBody(body);
    if (!b) return;
    btRigidBody& rb = *b->body;
    // Bullet's frame sits at the centre of mass, not at the object's origin: an unrotated object
    // at x = 5 with its centre 1 along x is put at x = 6.
    const btTransform pose = Impl::simulatedPose(*b);
    rb.setWorldTransform(pose);
    // Bullet works out a kinematic body's velocity from its interpolation transform to its new
    // pose, so that transform is left alone here; setting it would make the move look like
    // standing still.
    if (!body.isKinematic()) {
        rb.setInterpolationWorldTransform(pose);
        rb.activate(true);
        // A dynamic body put somewhere is drawn there, not blended from where it was.
        impl_->runtime.drawnPoses().placed(body.object());
    }
}

Vec3 PhysicsWorld::velocity(const Rigidbody& body) const {
    const Impl::BodyEntry* b = impl_->findBody(body);
    if (!b) return Vec3::zero();
    return fromBt(b->body->getLinearVelocity());
}

void PhysicsWorld::setVelocity(Rigidbody& body, const Vec3& v) {
    Impl::BodyEntry* b = impl_->findBody(body);
    // A kinematic body's velocity follows from how its transform moves, so a value set here is
    // dropped.
    if (!b || body.isKinematic()) return;
    b->body->setLinearVelocity(toBt(v));
    // A sleeping body is not simulated, so without waking it the new velocity would have no
    // effect.
    b->body->activate(true);
}

Vec3 PhysicsWorld::angularVelocity(const Rigidbody& body) const {
    const Impl::BodyEntry* b = impl_->findBody(body);
    if (!b) return Vec3::zero();
    return fromBt(b->body->getAngularVelocity());
}

void PhysicsWorld::setAngularVelocity(Rigidbody& body, const Vec3& w) {
    Impl::BodyEntry* b = impl_->findBody(body);
    if (!b || body.isKinematic()) return;
    b->body->setAngularVelocity(toBt(w));
    b->body->activate(true);
}

bool PhysicsWorld::isSleeping(const Rigidbody& body) const {
    const Impl::BodyEntry* b = impl_->findBody(body);
    // A body that is registered but not yet placed counts as awake.
    return b && b->inWorld && !b->body->isActive();
}

void PhysicsWorld::addJoint(Joint& joint) {
    Impl::JointEntry*& found = impl_->jointIndex[&joint];
    if (!found) {
        auto entry = std::make_unique<Impl::JointEntry>();
        entry->joint = &joint;
        const Impl::Serial serial = impl_->nextSerial++;
        entry->serial = serial;
        found = entry.get();
        impl_->joints.emplace(serial, std::move(entry));
    }
    found->dirty = true;
    // Clearing this lets a body that is still missing be logged once more.
    found->reported = false;
    found->restKnown = false;
    // The pose is taken now and not at the next step, since animation may move the objects in
    // between.
    Impl::takeRestPose(*found);
    impl_->jointsDirty = true;
}

void PhysicsWorld::removeJoint(Joint& joint) {
    Impl::JointEntry* j = impl_->findJoint(joint);
    if (!j) return;
    impl_->releaseJoint(*j);
    const Impl::Serial serial = j->serial;
    impl_->jointIndex.erase(&joint);
    impl_->joints.erase(serial);
}

void PhysicsWorld::jointChanged(Joint& joint) {
    Impl::JointEntry* j = impl_->findJoint(joint);
    if (!j) return;
    j->dirty = true;
    j->reported = false;
    j->restKnown = false;
    Impl::takeRestPose(*j);
    impl_->jointsDirty = true;
}

void PhysicsWorld::objectLayerChanged(SceneObject& object) {
    if (Rigidbody* rb = object.getComponent<Rigidbody>()) bodyChanged(*rb);
    std::vector<Collider*> colliders;
    object.getComponents(colliders);
    for (Collider* c : colliders) {
        Impl::ColliderEntry* e = impl_->findCollider(*c);
        // Only a collider with its own Bullet object is filtered by its own layer; one inside a
        // body goes by the body, handled above.
        if (e && e->own) colliderChanged(*c);
    }
}

void PhysicsWorld::addForce(Rigidbody& body, const Vec3& force, ForceMode mode) {
    Impl::BodyEntry* b = impl_->findBody(body);
    if (!b || body.isKinematic()) return;
    btRigidBody& rb = *b->body;
    const btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force: rb.applyCentralForce(f); break;
        case ForceMode::Impulse: rb.applyCentralImpulse(f); break;
        // The mass cancels Bullet's division by it: 3 m/s² on a mass of 4 gives a force of 12, and
        // 12 / 4 is 3 again.
        case ForceMode::Acceleration: rb.applyCentralForce(f * body.mass()); break;
        case ForceMode::VelocityChange: rb.setLinearVelocity(rb.getLinearVelocity() + f); break;
    }
    rb.activate(true);
}

void PhysicsWorld::addForceAtPosition(Rigidbody& body, const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    Impl::BodyEntry* b = impl_->findBody(body);
    if (!b || body.isKinematic()) return;
    btRigidBody& rb = *b->body;
    const btVector3 f = toBt(force);
    // Bullet takes the offset from the centre of mass in world axes, not the point: a point at x =
    // 3 with the centre at x = 1 gives an arm of 2.
    const btVector3 arm = toBt(worldPoint) - rb.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: rb.applyForce(f, arm); break;
        case ForceMode::Impulse: rb.applyImpulse(f, arm); break;
        case ForceMode::Acceleration: rb.applyForce(f * body.mass(), arm); break;
        // An impulse scaled by mass changes the linear velocity by f and also adds the spin from
        // the arm, which setting the linear velocity would miss.
        case ForceMode::VelocityChange: rb.applyImpulse(f * body.mass(), arm); break;
    }
    rb.activate(true);
}

PhysicsWorld::ControllerMove PhysicsWorld::moveController(CharacterController& controller, const Vec3& motion) {
    return impl_->moveController(controller, motion);
}

void PhysicsWorld::sleep(Rigidbody& body) {
    Impl::BodyEntry* b = impl_->findBody(body);
    if (!b || body.isKinematic()) return;
    btRigidBody& rb = *b->body;
    // Both velocities are cleared so the body does not resume its old motion when something wakes
    // it.
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.setActivationState(ISLAND_SLEEPING);
}

}  // namespace engine
