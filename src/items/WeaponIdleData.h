#pragma once
// Settings of a pistol's idle sway: the length of each half swing and its easing.

#include "engine/math/AnimationCurve.h"
#include "engine/scene/DataAsset.h"
#include "engine/scene/Fields.h"

namespace Tarvex::Runtime::CharacterSystem {

class WeaponIdleData final : public engine::DataAsset {
public:
    float animationTime = 0.0f;  ///< scaled seconds of each half swing; must be authored above 0
    engine::AnimationCurve animationCurve = engine::AnimationCurve::easeInOut(0, 0, 1, 1);  ///< blend over a half swing

    static void describe(engine::Fields<WeaponIdleData>& f) {
        f.add("animationTime", &WeaponIdleData::animationTime);
        f.add("animationCurve", &WeaponIdleData::animationCurve);
    }

    float AnimationTime() const { return animationTime; }
    const engine::AnimationCurve& AnimationCurve() const { return animationCurve; }
};

}  // namespace Tarvex::Runtime::CharacterSystem
