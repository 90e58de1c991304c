#pragma once
// Settings of a grabbable prop: its hand pose, health, the damage of its impacts and the effect
// left where it breaks.

#include <memory>

#include "engine/scene/DataAsset.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Template.h"
#include "src/shared/ItemAnimationType.h"

namespace Tarvex::Runtime::CharacterSystem {

class ItemData final : public engine::DataAsset {
public:
    ItemAnimationType animationType = ItemAnimationType::Item;  ///< hand pose kind
    float maxHealth = 100.0f;                                    ///< health at creation
    float collisionDamage = 100.0f;                              ///< damage dealt and taken by an impact
    std::shared_ptr<engine::Template> explosionPrefab;           ///< spawned where it breaks; may be empty
    float damageVelocityThreshold = 2.0f;                        ///< kept for authoring; no rule reads it

    static void describe(engine::Fields<ItemData>& f) {
        f.add("animationType", &ItemData::animationType);
        f.add("maxHealth", &ItemData::maxHealth);
        f.add("collisionDamage", &ItemData::collisionDamage);
        f.add("explosionPrefab", &ItemData::explosionPrefab);
        f.add("damageVelocityThreshold", &ItemData::damageVelocityThreshold);
    }

    ItemAnimationType AnimationType() const { return animationType; }
    float MaxHealth() const { return maxHealth; }
    float CollisionDamage() const { return collisionDamage; }
    engine::Template* ExplosionPrefab() const { return explosionPrefab.get(); }
};

}  // namespace Tarvex::Runtime::CharacterSystem
