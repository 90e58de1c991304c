#pragma once
// A simulated body. Dynamic bodies are moved by the simulation and write their pose back to the
// transform after each step; kinematic bodies follow their transform (and its parents) each step
// and are not moved by forces. Its colliders are those on its object and below it that have no
// nearer Rigidbody.

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

enum class ForceMode {
    Force,          ///< spread over the next step: Δv = F · step / mass
    Impulse,        ///< at once: Δv = J / mass
    Acceleration,   ///< spread over the next step, mass ignored: Δv = a · step
    VelocityChange  ///< at once, mass ignored: Δv = v
};

class Rigidbody final : public Component {
public:
    float mass() const { return mass_; }
    void setMass(float mass);
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);

    /// World linear velocity, metres / s: of the centre of mass for a dynamic body; for a
    /// kinematic one, of its object's origin as its transform moved it between the last two
    /// steps (what it keeps when it turns dynamic).
    Vec3 velocity() const;
    /// Ignored on a kinematic body.
    void setVelocity(const Vec3& v);
    /// World angular velocity, radians / s about each axis (kinematic: as its transform turned
    /// between the last two steps).
    Vec3 angularVelocity() const;
    /// Ignored on a kinematic body.
    void setAngularVelocity(const Vec3& w);
    /// Resting until a contact or a force wakes it.
    bool isSleeping() const;
    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    /// A force applied at a world point: it also spins the body.
    void addForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode = ForceMode::Force);
    /// Puts the body to sleep until a contact or a force wakes it.
    void sleep();
    /// Moves the body (and its transform at once); a kinematic body sweeps there in the next step.
    void movePosition(const Vec3& position);
    void moveRotation(const Quat& rotation);

    static void describe(Fields<Rigidbody>& f) {
        f.add("mass", &Rigidbody::mass_);
        f.add("isKinematic", &Rigidbody::isKinematic_);
        f.add("useGravity", &Rigidbody::useGravity_);
    }

private:
    void enabled() override;
    void disabled() override;
    void destroying() override;
    void settingsChanged();

    float mass_ = 1.0f;        ///< kilograms
    bool isKinematic_ = false; ///< moved by its transform, not by the simulation
    bool useGravity_ = true;   ///< pulled by the project's gravity
};

}  // namespace engine
