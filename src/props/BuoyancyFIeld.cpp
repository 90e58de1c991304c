/*
 * Pushes bodies in the trigger with a lift that grows exponentially over time. Entering and
 * staying both go through lift(), which advances the shared clock before using it; leaving sets
 * that clock back and slows the body. Colliders without a rigid body change nothing, not even the
 * clock.
 */
#include "src/props/BuoyancyFIeld.h"

#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"

namespace Tarvex::Runtime::DebugSystem {
namespace {

constexpr float kClockAfterExit = 0.1f;  ///< where the clock restarts once a body has left
constexpr float kExitDamping = 3.0f;     ///< a leaving body's velocity is divided by this

}  // namespace

void BuoyancyFIeld::triggerEntered(engine::Collider& other) { lift(other); }

void BuoyancyFIeld::triggerStayed(engine::Collider& other) { lift(other); }

void BuoyancyFIeld::triggerExited(engine::Collider& other) {
    engine::Rigidbody* body = other.attachedRigidbody();
    if (!body) return;
    _time = kClockAfterExit;
    body->setVelocity(body->velocity() / kExitDamping);
}

void BuoyancyFIeld::lift(engine::Collider& other) {
    engine::Rigidbody* body = other.attachedRigidbody();
    if (!body) return;
    _time += engine::Time::current().fixedDeltaTime() / 3.0f;
    const engine::PhysicsWorld* world = engine::PhysicsWorld::current();
    const float gravityY = world ? world->gravity().y : 0.0f;
    // Gravity's y is negative, so subtracting it adds lift: with gravity -9.81, force 0 and clock
    // 1.5, the factor is 4.48 and the acceleration about 44. Three seconds of steps by one body
    // multiply it by e.
    body->addForce(_buoyancyVector * std::exp(_time) * (_buoyancyForce - gravityY), engine::ForceMode::Acceleration);
}

}  // namespace Tarvex::Runtime::DebugSystem
