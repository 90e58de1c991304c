#pragma once
// Settings of the player's taps: the reach of an empty-hand tap, the pull-in of a grabbed item
// and the time scale held while it flies, the throw force items use, and the punch's damage.

#include "engine/scene/DataAsset.h"
#include "engine/scene/Fields.h"

namespace Tarvex::Runtime::CharacterSystem {

class InteractionData final : public engine::DataAsset {
public:
    float interactionRange = 5.0f;  ///< reach of an empty-hand tap, world units along the ray
    float grabSpeed = 5.0f;         ///< speed constant of the pull-in (squared in the step)
    float grabTimeScale = 0.5f;     ///< time scale held while an item flies into the hand
    float throwForce = 100.0f;      ///< force a thrown item is given
    float fistDamage = 100.0f;      ///< damage of a punch

    static void describe(engine::Fields<InteractionData>& f) {
        f.add("interactionRange", &InteractionData::interactionRange);
        f.add("grabSpeed", &InteractionData::grabSpeed);
        f.add("grabTimeScale", &InteractionData::grabTimeScale);
        f.add("throwForce", &InteractionData::throwForce);
        f.add("fistDamage", &InteractionData::fistDamage);
    }

    float InteractionRange() const { return interactionRange; }
    float GrabSpeed() const { return grabSpeed; }
    float GrabTimeScale() const { return grabTimeScale; }
    float ThrowForce() const { return throwForce; }
    float FistDamage() const { return fistDamage; }
};

}  // namespace Tarvex::Runtime::CharacterSystem
