#pragma once
// A pistol: an Item that shoots. A tap while it is held fires one bullet from the muzzle toward
// the point under the finger; the cooldown routine then kicks the pistol model to its cooldown
// pose and eases it home, and until it is home taps do nothing. Without ammunition a tap throws
// it like any item. Firing never uses ammunition up.
//
// Event order: onShot is raised before the bullet exists; onRecoil after the pistol is back at
// its idle pose with isOnCooldown false (so a callback may shoot again). The cooldown runs on
// scaled time: each phase lasts its time in scaled seconds, rounded up to whole frames, with one
// frame at the cooldown pose between them.

#include <cstdint>
#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/routine/Routine.h"
#include "src/items/Item.h"
#include "src/items/WeaponData.h"

namespace Tarvex::Runtime::CharacterSystem {

class Weapon : public Item {
public:
    engine::Event<Weapon&> onRecoil;  ///< a cooldown cycle has ended
    engine::Event<Weapon&> onShot;    ///< a shot is starting

    engine::Ref<engine::Transform> pistol;          ///< the model the cooldown moves
    engine::Ref<engine::Transform> idleAnchor;      ///< the pistol's rest pose
    engine::Ref<engine::Transform> cooldownAnchor;  ///< the pistol's kicked-back pose
    engine::Ref<engine::Transform> muzzle;          ///< where bullets start
    std::shared_ptr<WeaponData> data;               ///< shooting settings

    static void describe(engine::Fields<Weapon>& f) {
        f.inherit<Item>();
        f.add("pistol", &Weapon::pistol);
        f.add("idleAnchor", &Weapon::idleAnchor);
        f.add("cooldownAnchor", &Weapon::cooldownAnchor);
        f.add("muzzle", &Weapon::muzzle);
        f.add("data", &Weapon::data);
    }

    /// Shoots toward the point under the tap, or throws when empty; ignored during a cooldown.
    void Interact(InteractionController& sender) override;
    void Grab(InteractionController& sender) override;
    void Throw(InteractionController& sender) override;

    /// Fires from the muzzle along its own direction.
    void Shoot();
    /// Fires a bullet from `position` facing `rotation` and starts a cooldown; checks neither the
    /// ammunition nor the cooldown.
    void Shoot(const engine::Vec3& position, const engine::Quat& rotation);

    engine::Transform* Muzzle() const { return muzzle.get(); }
    bool IsEmpty() const { return ammo_ <= 0; }
    bool IsOnCooldown() const { return isOnCooldown_; }

    /// Bullets fired in this process (for the run report).
    static std::int64_t ShotsFired() { return shotsFired_; }

protected:
    void created() override;

private:
    const WeaponData& WData() const;
    engine::Routine Cooldown();
    /// Puts the pistol `a` of the way (unclamped) from the idle to the cooldown anchor's world
    /// pose when `kicking`, else from the cooldown to the idle one.
    void Place(float a, bool kicking);

    bool isOnCooldown_ = false;  ///< from a shot until its cycle ends
    std::int32_t ammo_ = 0;      ///< from the data at creation
    static inline std::int64_t shotsFired_ = 0;  ///< bullets fired so far
};

}  // namespace Tarvex::Runtime::CharacterSystem
