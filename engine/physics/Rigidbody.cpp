/*
 * Keeps a body's settings in the component and passes everything that moves it to the current
 * PhysicsWorld. Enabling adds the body to that world; disabling or destroying removes it. Setters
 * store their value first and then report through settingsChanged(). With no current world the
 * settings and transform still change, forces and velocities are dropped, and the getters answer
 * zero or false.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Rigidbody::setMass(float mass) {
    // Written as a negated test so that NaN is refused too: every comparison with NaN is false,
    // while `mass <= 0` would let it through.
    if (!(mass > 0.0f)) {
        log::warning(displayName() + ": mass must be above zero; kept " + std::to_string(mass_));
        return;
    }
    mass_ = mass;
    settingsChanged();
}

void Rigidbody::setKinematic(bool kinematic) {
    isKinematic_ = kinematic;
    settingsChanged();
}

void Rigidbody::setUseGravity(bool use) {
    useGravity_ = use;
    settingsChanged();
}

Vec3 Rigidbody::velocity() const {
    if (PhysicsWorld* w = PhysicsWorld::current()) return w->velocity(*this);
    return Vec3::zero();
}

void Rigidbody::setVelocity(const Vec3& v) {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->setVelocity(*this, v);
}

Vec3 Rigidbody::angularVelocity() const {
    if (PhysicsWorld* w = PhysicsWorld::current()) return w->angularVelocity(*this);
    return Vec3::zero();
}

void Rigidbody::setAngularVelocity(const Vec3& v) {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->setAngularVelocity(*this, v);
}

bool Rigidbody::isSleeping() const {
    PhysicsWorld* w = PhysicsWorld::current();
    return w && w->isSleeping(*this);
}

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->addForce(*this, force, mode);
}

void Rigidbody::addForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->addForceAtPosition(*this, force, position, mode);
}

void Rigidbody::sleep() {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->sleep(*this);
}

void Rigidbody::movePosition(const Vec3& position) {
    // The transform is written before the world is told, because bodyMoved() is given only the
    // body and no pose.
    transform().setPosition(position);
    if (PhysicsWorld* w = PhysicsWorld::current()) w->bodyMoved(*this);
}

void Rigidbody::moveRotation(const Quat& rotation) {
    transform().setRotation(rotation);
    if (PhysicsWorld* w = PhysicsWorld::current()) w->bodyMoved(*this);
}

// Passes no detail of what changed, so the field must already hold its new value here.
void Rigidbody::settingsChanged() {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->bodyChanged(*this);
}

void Rigidbody::enabled() {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->addBody(*this);
}

void Rigidbody::disabled() {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->removeBody(*this);
}

void Rigidbody::destroying() {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->removeBody(*this);
}

}  // namespace engine
