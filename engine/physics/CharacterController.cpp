/*
 * Passes each move to the current physics world and keeps the resulting flags and velocity for
 * later queries.
 */
#include "engine/physics/CharacterController.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/time/Time.h"

namespace engine {

void CharacterController::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

void CharacterController::setHeight(float h) {
    height_ = h;
    shapeChanged();
}

CollisionFlags CharacterController::move(const Vec3& motion) {
    if (!isActiveAndEnabled() || isDoomed()) return CollisionFlags::None;
    PhysicsWorld::ControllerMove moved{CollisionFlags::None, motion};
    if (PhysicsWorld* w = PhysicsWorld::current()) moved = w->moveController(*this, motion);
    else transform().translate(motion);
    const float dt = Time::current().deltaTime();
    flags_ = moved.flags;
    // Uses the distance achieved, not requested: 0.1 m in a 0.02 s step gives 5 m/s. A zero step
    // gives zero velocity.
    velocity_ = dt > 0.0f ? moved.displacement / dt : Vec3::zero();
    return flags_;
}

}  // namespace engine
