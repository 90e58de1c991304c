#pragma once
// The player's settings asset.

#include "engine/scene/DataAsset.h"
#include "engine/scene/Fields.h"

namespace Tarvex::Runtime::CharacterSystem {

class CharacterData final : public engine::DataAsset {
public:
    float maxHealth = 0.0f;  ///< health at the start of a level

    static void describe(engine::Fields<CharacterData>& f) { f.add("maxHealth", &CharacterData::maxHealth); }

    float MaxHealth() const { return maxHealth; }
};

}  // namespace Tarvex::Runtime::CharacterSystem
