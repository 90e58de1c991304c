#pragma once
// Bullet's dynamics world with the kinematic bodies kept out of its list of moving bodies.
//
// Bullet walks that list several times a step (gravity, motion prediction, predictive contacts,
// integration, motion states, deactivation, forces cleared), and each walk skips a kinematic
// body after reading it. A level's animated enemies are thousands of kinematic bones, so those
// walks read megabytes for nothing. Here a kinematic body is in the collision world only (pairs,
// queries, islands and the solver see it as before) and in a list of its own, which one walk at
// the start of each step serves: each body is put where its motion state says (its transform)
// and its velocity worked out from where it stood at the step before, as Bullet does.
//
// Contracts: a body is kinematic or not as it stands when it is added; one that changes is taken
// out and added again (as PhysicsWorld's rebuild does). The collision objects keep Bullet's own
// order, so a simulation is the same as in the plain world.

#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine {

class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    using btDiscreteDynamicsWorld::addRigidBody;

    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;

protected:
    void saveKinematicState(btScalar timeStep) override;

private:
    std::vector<btRigidBody*> kinematic_;  ///< kinematic bodies added (and not removed)
};

}  // namespace engine
