#pragma once
// Settings of a pistol's shot animation: the barrel's and trigger's recoil and the barrel's
// return, each phase's length in scaled seconds.

#include "engine/math/AnimationCurve.h"
#include "engine/scene/DataAsset.h"
#include "engine/scene/Fields.h"

namespace Tarvex::Runtime::CharacterSystem {

class WeaponAnimatorData final : public engine::DataAsset {
public:
    float recoilTime = 0.1f;  ///< recoil phase, scaled seconds
    engine::AnimationCurve barrelRecoil = engine::AnimationCurve::easeInOut(0, 0, 1, 1);   ///< barrel start → end
    engine::AnimationCurve triggerRecoil = engine::AnimationCurve::easeInOut(0, 0, 1, 1);  ///< trigger start → end
    float returnTime = 0.2f;  ///< return phase, scaled seconds
    engine::AnimationCurve barrelReturn = engine::AnimationCurve::easeInOut(0, 0, 1, 1);   ///< barrel end → start
    engine::AnimationCurve triggerReturn = engine::AnimationCurve::easeInOut(0, 0, 1, 1);  ///< kept for authoring; unread

    static void describe(engine::Fields<WeaponAnimatorData>& f) {
        f.add("recoilTime", &WeaponAnimatorData::recoilTime);
        f.add("barrelRecoil", &WeaponAnimatorData::barrelRecoil);
        f.add("triggerRecoil", &WeaponAnimatorData::triggerRecoil);
        f.add("returnTime", &WeaponAnimatorData::returnTime);
        f.add("barrelReturn", &WeaponAnimatorData::barrelReturn);
        f.add("triggerReturn", &WeaponAnimatorData::triggerReturn);
    }

    float RecoilTime() const { return recoilTime; }
    const engine::AnimationCurve& BarrelRecoil() const { return barrelRecoil; }
    const engine::AnimationCurve& TriggerRecoil() const { return triggerRecoil; }
    float ReturnTime() const { return returnTime; }
    const engine::AnimationCurve& BarrelReturn() const { return barrelReturn; }
};

}  // namespace Tarvex::Runtime::CharacterSystem
