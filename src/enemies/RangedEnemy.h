#pragma once
// The enemy with a pistol. When its zone is activated it walks to its fire point; from then on,
// each physics step, it chases the player with its agent, stands still while the player is in
// attack range (squared distance at most AttackRange), and shoots whenever the ray along its
// pistol's barrel meets the player, in range or not. From a shot until the pistol's onRecoil it
// neither moves, turns nor shoots.
//
// Clocks: the range and sight tests run in physicsStep() (scaled time); the walk to the fire
// point is watched a frame at a time.

#include "engine/core/Ref.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Fields.h"
#include "src/enemies/Enemy.h"
#include "src/items/Weapon.h"

namespace Tarvex::Runtime::CharacterSystem {

class RangedEnemy : public Enemy {
public:
    engine::Ref<engine::Transform> firePoint;  ///< where it walks when woken; left in the level at start

    static void describe(engine::Fields<RangedEnemy>& f) {
        f.inherit<Enemy>();
        f.add("firePoint", &RangedEnemy::firePoint);
    }

    /// Whether it has reached its fire point (true for good once it has).
    bool FireReady() const { return fireReady; }
    Weapon* GetWeapon() const { return weapon.get(); }

protected:
    void started() override;
    void physicsStep() override;
    void Init(GameZone& gameZone) override;

private:
    engine::Routine FirePointRoutine();
    void RecoilHandler(Weapon& weapon);

    bool fireReady = false;      ///< has reached the fire point
    engine::Ref<Weapon> weapon;  ///< the held item as a weapon
    bool reportedNoPlayer_ = false;  ///< a missing player was logged
};

}  // namespace Tarvex::Runtime::CharacterSystem
