#pragma once
// Settings of an enemy: its health, the attack range of a ranged enemy (compared with the
// squared distance to the player, so 10 stands for about 3.16 m) and the body's materials alive
// and dead.

#include <memory>

#include "engine/render/Material.h"
#include "engine/scene/DataAsset.h"
#include "engine/scene/Fields.h"

namespace Tarvex::Runtime::CharacterSystem {

class EnemyData final : public engine::DataAsset {
public:
    float maxHealth = 100.0f;                        ///< health at start
    float attackRange = 10.0f;                       ///< squared metres within which a ranged enemy stops
    std::shared_ptr<engine::Material> idleMaterial;  ///< body material while alive
    std::shared_ptr<engine::Material> deadMaterial;  ///< body material once dead

    static void describe(engine::Fields<EnemyData>& f) {
        f.add("maxHealth", &EnemyData::maxHealth);
        f.add("attackRange", &EnemyData::attackRange);
        f.add("idleMaterial", &EnemyData::idleMaterial);
        f.add("deadMaterial", &EnemyData::deadMaterial);
    }

    float MaxHealth() const { return maxHealth; }
    float AttackRange() const { return attackRange; }
    const std::shared_ptr<engine::Material>& IdleMaterial() const { return idleMaterial; }
    const std::shared_ptr<engine::Material>& DeadMaterial() const { return deadMaterial; }
};

}  // namespace Tarvex::Runtime::CharacterSystem
