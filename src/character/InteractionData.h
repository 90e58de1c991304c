#pragma once
// Settings of the player's taps: reach, the pull-in of a grab, the throw and the punch.

#include "engine/scene/DataAsset.h"
#include "engine/scene/Fields.h"

namespace Tarvex::Runtime::CharacterSystem {

class InteractionData final : public engine::DataAsset {
public:
    float interactionRange = 5.0f;  ///< length of the tap's camera ray, metres
    float grabSpeed = 5.0f;         ///< pull-in speed of a grabbed item, metres per scaled second
    float grabTimeScale = 0.5f;     ///< time scale while an item is pulled in
    float throwForce = 100.0f;      ///< force of a throw, applied over one physics step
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
