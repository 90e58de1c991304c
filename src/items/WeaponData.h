#pragma once
// Settings of a pistol: its bullets (radius, speed, damage, template, hit effect), its
// ammunition and the curves of its cooldown kick.

#include <cstdint>
#include <memory>

#include "engine/math/AnimationCurve.h"
#include "engine/scene/DataAsset.h"
#include "engine/scene/Fields.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Template.h"

namespace Tarvex::Runtime::CharacterSystem {

class WeaponData final : public engine::DataAsset {
public:
    float bulletRadius = 0.25f;  ///< radius of the swept sphere, metres
    float bulletSpeed = 1.0f;    ///< metres per scaled second
    float bulletDamage = 10.0f;  ///< damage of a hit
    std::int32_t ammo = 7;       ///< given to the weapon at creation; 0 or less makes it empty
    float recoilTime = 0.125f;   ///< kick-back phase, scaled seconds
    engine::AnimationCurve recoilCurve = engine::AnimationCurve::easeInOut(0, 0, 1, 1);  ///< rest → cooldown blend
    float returnTime = 0.375f;   ///< return phase, scaled seconds
    engine::AnimationCurve returnCurve = engine::AnimationCurve::easeInOut(0, 0, 1, 1);  ///< cooldown → rest blend
    std::shared_ptr<engine::Template> bulletPrefab;     ///< the bullet; a Bullet on its root
    std::shared_ptr<engine::Template> bulletExplosion;  ///< hit effect; may be empty
    engine::LayerMask bulletMask;                       ///< kept for authoring; queries use the default layers

    static void describe(engine::Fields<WeaponData>& f) {
        f.add("bulletRadius", &WeaponData::bulletRadius);
        f.add("bulletSpeed", &WeaponData::bulletSpeed);
        f.add("bulletDamage", &WeaponData::bulletDamage);
        f.add("ammo", &WeaponData::ammo);
        f.add("recoilTime", &WeaponData::recoilTime);
        f.add("recoilCurve", &WeaponData::recoilCurve);
        f.add("returnTime", &WeaponData::returnTime);
        f.add("returnCurve", &WeaponData::returnCurve);
        f.add("bulletPrefab", &WeaponData::bulletPrefab);
        f.add("bulletExplosion", &WeaponData::bulletExplosion);
        f.add("bulletMask", &WeaponData::bulletMask);
    }

    float BulletRadius() const { return bulletRadius; }
    float BulletSpeed() const { return bulletSpeed; }
    float BulletDamage() const { return bulletDamage; }
    std::int32_t Ammo() const { return ammo; }
    float RecoilTime() const { return recoilTime; }
    const engine::AnimationCurve& RecoilCurve() const { return recoilCurve; }
    float ReturnTime() const { return returnTime; }
    const engine::AnimationCurve& ReturnCurve() const { return returnCurve; }
    engine::Template* BulletPrefab() const { return bulletPrefab.get(); }
    engine::Template* BulletExplosion() const { return bulletExplosion.get(); }
};

}  // namespace Tarvex::Runtime::CharacterSystem
