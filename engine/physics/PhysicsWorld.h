#pragma once
// The physics simulation of a run: owns the rigid-body world, steps it by exactly the fixed step
// inside each physics step of the frame, then delivers the step's trigger and contact
// notifications. Gravity and the layer collision matrix come from the project settings.
//
// Lifetime: make it after the Runtime and destroy it before; colliders and bodies register with
// the current world as they are enabled, so make it before loading scenes.
//
// Order: each collider and body takes a serial number from the world as it registers; bodies
// reach Bullet, and notifications the game, in that order, never in address order. Joints take
// serials too and reach Bullet in their order (all of them again whenever one comes or goes).

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/physics/CollisionFlags.h"
#include "engine/physics/QueryTriggers.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/FrameSystem.h"
#include "engine/scene/LayerMask.h"

namespace engine {

class CharacterController;
class Collider;
class Joint;
class SceneObject;
class Runtime;
class StateHash;

class PhysicsWorld final : public FrameSystem {
public:
    explicit PhysicsWorld(Runtime& runtime);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world made last and not yet destroyed, or null.
    static PhysicsWorld* current();

    /// One step of exactly `step` seconds, then the buffered notifications.
    void simulatePhysics(float step) override;
    /// Tells the runtime's drawn poses where every body and walking capsule stands; each step
    /// does it right after the simulation, before the notifications.
    void reportDrawnPoses();
    Vec3 gravity() const;

    /// Adds every registered body's simulated state to `hash`, bodies in registration order: per
    /// body its position (x, y, z), rotation (x, y, z, w), linear and angular velocity (x, y, z),
    /// as Bullet holds them after the last step (what the game reads, never a drawn pose).
    void hashState(StateHash& hash) const;
    /// hashState() into a fresh StateHash.
    std::uint64_t stateHash() const;

    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                      LayerMask mask, QueryTriggers triggers);
    std::optional<RaycastHit> sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                         float maxDistance, LayerMask mask, QueryTriggers triggers);
    /// A ray that meets only level geometry: solid colliders without a rigid body.
    std::optional<RaycastHit> raycastLevel(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask);

    // Called by the components.
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void colliderChanged(Collider& collider);
    void addBody(Rigidbody& body);
    void removeBody(Rigidbody& body);
    void bodyChanged(Rigidbody& body);
    void bodyMoved(Rigidbody& body);
    Vec3 velocity(const Rigidbody& body) const;
    void setVelocity(Rigidbody& body, const Vec3& v);
    Vec3 angularVelocity(const Rigidbody& body) const;
    void setAngularVelocity(Rigidbody& body, const Vec3& w);
    bool isSleeping(const Rigidbody& body) const;
    void addJoint(Joint& joint);
    void removeJoint(Joint& joint);
    void jointChanged(Joint& joint);
    /// The object's layer changed: its body and its own colliders are placed again with it.
    void objectLayerChanged(SceneObject& object);
    void addForce(Rigidbody& body, const Vec3& force, ForceMode mode);
    void addForceAtPosition(Rigidbody& body, const Vec3& force, const Vec3& worldPoint, ForceMode mode);

    /// What one CharacterController::move() achieved.
    struct ControllerMove {
        CollisionFlags flags = CollisionFlags::None;  ///< sides touched
        Vec3 displacement{0, 0, 0};                   ///< world metres the object was moved
    };
    /// Walks the capsule, moves its object's transform, and calls controllerHit() on its object's
    /// components for each collider met, before returning.
    ControllerMove moveController(CharacterController& controller, const Vec3& motion);
    void sleep(Rigidbody& body);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;  ///< the simulation and the component bookkeeping
};

}  // namespace engine
