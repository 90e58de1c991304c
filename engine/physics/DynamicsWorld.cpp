#include "engine/physics/DynamicsWorld.h"

#include <algorithm>

namespace engine {

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
    if (!body->isKinematicObject() || !body->getCollisionShape()) {
        btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
        return;
    }
    kinematic_.push_back(body);
    btCollisionWorld::addCollisionObject(body, group, mask);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body) {
    const auto it = std::find(kinematic_.begin(), kinematic_.end(), body);
    if (it == kinematic_.end()) {
        btDiscreteDynamicsWorld::removeRigidBody(body);
        return;
    }
    *it = kinematic_.back();  // the order of this list changes nothing: each body is worked out alone
    kinematic_.pop_back();
    btCollisionWorld::removeCollisionObject(body);
}

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
    // Bullet's own walk goes through every collision object for the kinematic ones; they are
    // all here, and asleep never (a kinematic body does not deactivate).
    for (btRigidBody* body : kinematic_) {
        if (body->getActivationState() != ISLAND_SLEEPING) body->saveKinematicState(timeStep);
    }
}

}  // namespace engine
