#pragma once
// An agent that walks its object over the navigation mesh. While enabled it sits on the mesh
// (enabling puts it on the nearest point); each physics step the navigation world steers it
// along the path to its destination, moves its object there (a kinematic body on the object
// follows the transform) and turns the object to face where it walks.
//
// With updatePosition off the agent still plans and turns the object along the path but does
// not advance: its simulated position stays where it was last put (setNextPosition / warp).
// A disabled agent has no velocity and keeps no path.

#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class NavWorld;

class NavMeshAgent final : public Component {
public:
    float speed() const { return speed_; }
    void setSpeed(float s);
    float acceleration() const { return acceleration_; }
    void setAcceleration(float a);
    /// Degrees / s the object turns towards its walking direction.
    float angularSpeed() const { return angularSpeed_; }
    void setAngularSpeed(float a) { angularSpeed_ = a; }
    /// The agent stops this far (along the path) from its destination.
    float stoppingDistance() const { return stoppingDistance_; }
    void setStoppingDistance(float d) { stoppingDistance_ = d; }
    bool updatePosition() const { return updatePosition_; }
    void setUpdatePosition(bool on) { updatePosition_ = on; }
    bool updateRotation() const { return updateRotation_; }
    void setUpdateRotation(bool on) { updateRotation_ = on; }

    /// Plans the path at once (remainingDistance() is right straight away). A destination off the
    /// mesh goes to the nearest point of the mesh near it; false (logged) when there is none, or
    /// the agent is not on the mesh.
    bool setDestination(const Vec3& target);
    /// Forgets the destination; the agent comes to rest.
    void resetPath();
    bool hasPath() const { return hasPath_; }
    /// The destination as planned (on the mesh).
    const Vec3& destination() const { return destination_; }
    /// Along the straight path from the agent to the destination; 0 without a path.
    float remainingDistance() const { return remainingDistance_; }
    /// World metres / s; 0 while disabled or off the mesh.
    Vec3 velocity() const { return isActiveAndEnabled() ? velocity_ : Vec3{0, 0, 0}; }
    /// Whether the agent stands on the mesh (placed when enabled).
    bool isOnNavMesh() const { return onMesh_; }
    /// The simulated position, on the mesh (the object's floor point).
    const Vec3& nextPosition() const { return nextPosition_; }
    /// Puts the simulated position there, moved over the mesh from where it was; keeps the path.
    void setNextPosition(const Vec3& position);
    /// Puts the agent at the nearest point of the mesh to `position`, object included, and
    /// plans again to the destination; false (logged) when no mesh is near.
    bool warp(const Vec3& position);

    static void describe(Fields<NavMeshAgent>& f) {
        f.add("speed", &NavMeshAgent::speed_);
        f.add("acceleration", &NavMeshAgent::acceleration_);
        f.add("angularSpeed", &NavMeshAgent::angularSpeed_);
        f.add("stoppingDistance", &NavMeshAgent::stoppingDistance_);
        f.add("updatePosition", &NavMeshAgent::updatePosition_);
        f.add("updateRotation", &NavMeshAgent::updateRotation_);
    }

private:
    friend class NavWorld;

    void enabled() override;
    void disabled() override;
    void destroying() override;

    float speed_ = 3.5f;             ///< top speed, metres / s
    float acceleration_ = 8.0f;      ///< metres / s²
    float angularSpeed_ = 120.0f;    ///< degrees / s
    float stoppingDistance_ = 0.0f;  ///< metres along the path
    bool updatePosition_ = true;     ///< the agent moves its object
    bool updateRotation_ = true;     ///< the agent turns its object

    // Written by the navigation world.
    bool onMesh_ = false;              ///< placed on the mesh
    bool hasPath_ = false;             ///< a destination is set
    Vec3 destination_{0, 0, 0};        ///< on the mesh
    float remainingDistance_ = 0.0f;   ///< along the straight path
    Vec3 velocity_{0, 0, 0};           ///< of the simulated position
    Vec3 nextPosition_{0, 0, 0};       ///< simulated position
};

}  // namespace engine
