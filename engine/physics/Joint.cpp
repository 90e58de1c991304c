/*
 * Passes a joint's field edits and its enable, disable and destroy events on to the current
 * physics world; with no world, an edit only changes the field.
 */
#include "engine/physics/Joint.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Joint::setConnectedBody(Rigidbody* body) {
    connectedBody_.reset(body);
    settingsChanged();
}

void Joint::setAnchor(const Vec3& anchor) {
    anchor_ = anchor;
    settingsChanged();
}

void Joint::setAxis(const Vec3& axis) {
    axis_ = axis;
    settingsChanged();
}

void Joint::settingsChanged() {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->jointChanged(*this);
}

void Joint::enabled() {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->addJoint(*this);
}

void Joint::disabled() {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->removeJoint(*this);
}

// If disabled() ran before, the world finds no entry and this does nothing.
void Joint::destroying() {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->removeJoint(*this);
}

}  // namespace engine
