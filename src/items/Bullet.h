#pragma once
// A weapon's projectile. It is not simulated: each physics step it sweeps a sphere ahead of
// itself over the distance of that step and either moves on or, on a hit, damages what carries
// a damageable tag (the IDamageable at or above the collider), leaves the hit effect where it
// was when the step began, moves its render object to the hit point, raises onHit and removes
// itself and the render object. The render object is detached at the start and moves on its
// own every frame by the scaled frame time, so the visible bullet glides between steps.
//
// Contract: Init is called by the weapon right after the copy is made, before the bullet's
// started() and first physics step. onHit is raised before anything is removed.

#include <memory>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "src/items/WeaponData.h"
#include "src/shared/IDamageProvider.h"

namespace Tarvex::Runtime::CharacterSystem {

class Bullet final : public engine::Component, public IDamageProvider {
public:
    /// The tag bullets carry.
    static constexpr std::string_view bulletTagRef = "Bullet";

    /// Raised once, when the bullet hits something.
    engine::Event<Bullet&> onHit;

    engine::Ref<engine::Transform> bulletRenderer;  ///< the visible bullet, below the root in the template

    static void describe(engine::Fields<Bullet>& f) { f.add("bulletRenderer", &Bullet::bulletRenderer); }

    void Init(std::shared_ptr<WeaponData> data) { data_ = std::move(data); }
    /// The settings of the weapon that fired it; null before Init.
    const WeaponData* Data() const { return data_.get(); }
    /// The weapon's bullet damage.
    float Damage() const override;

    /// Bullets flying in the running game (for the run report).
    static int InFlightCount() { return inFlight_; }

protected:
    void created() override;
    void started() override;
    void physicsStep() override;
    void update() override;
    void destroying() override;

private:
    const WeaponData& WData() const;
    /// The hit step of a sweep.
    void CollisionEnter(const engine::RaycastHit& hit);

    std::shared_ptr<WeaponData> data_;  ///< from Init
    bool flying_ = false;               ///< counted in inFlight_
    bool reportedMissingData_ = false;  ///< the missing Init was logged
    static inline int inFlight_ = 0;    ///< created and not yet hit or removed
};

}  // namespace Tarvex::Runtime::CharacterSystem
