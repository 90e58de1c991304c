/*
 * Reduces the pose and velocities that Bullet holds for each body to one number, so that two
 * simulation states can be compared.
 */
#include "engine/core/StateHash.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

void PhysicsWorld::hashState(StateHash& hash) const {
    for (const auto& [serial, b] : impl_->bodies) {
        const btRigidBody& rb = *b->body;
        // This is the pose of the centre of mass, without the correction that writeBack makes for
        // the scene object.
        const btTransform& t = rb.getWorldTransform();
        const btQuaternion q = t.getRotation();
        const btVector3& v = rb.getLinearVelocity();
        const btVector3& w = rb.getAngularVelocity();
        for (btScalar f : {t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z(), q.x(), q.y(), q.z(), q.w(), v.x(),
                           v.y(), v.z(), w.x(), w.y(), w.z()}) {
            hash.add(static_cast<float>(f));
        }
    }
}

std::uint64_t PhysicsWorld::stateHash() const {
    StateHash hash;
    hashState(hash);
    return hash.value();
}

}  // namespace engine
