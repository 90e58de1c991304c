#pragma once
// Sways the pistol model slowly from its rest anchor out to one side and back, then to the
// other side and back (each leg AnimationTime scaled seconds), while the weapon is not in a
// shot cycle: a shot freezes it where it is, the weapon's onRecoil resumes it on the same side,
// swinging out from where the pistol stands then.
//
// A data asset with AnimationTime 0 or less, or start and end anchors at one point, cannot
// sway: the animator logs one error naming the field and leaves the pistol alone.

#include <memory>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "src/items/WeaponIdleData.h"

namespace Tarvex::Runtime::CharacterSystem {

class Weapon;

class WeaponIdleAnimator final : public engine::Component {
public:
    engine::Ref<engine::Transform> mainAnchor;   ///< rest pose
    engine::Ref<engine::Transform> pistol;       ///< the part that sways
    engine::Ref<engine::Transform> startAnchor;  ///< extreme pose on one side
    engine::Ref<engine::Transform> endAnchor;    ///< extreme pose on the other side
    std::shared_ptr<WeaponIdleData> data;        ///< duration and curve

    static void describe(engine::Fields<WeaponIdleAnimator>& f) {
        f.add("mainAnchor", &WeaponIdleAnimator::mainAnchor);
        f.add("pistol", &WeaponIdleAnimator::pistol);
        f.add("startAnchor", &WeaponIdleAnimator::startAnchor);
        f.add("endAnchor", &WeaponIdleAnimator::endAnchor);
        f.add("data", &WeaponIdleAnimator::data);
    }

    float Progress() const { return progress_; }
    float Direction() const { return direction_; }
    float Side() const { return side_; }

protected:
    void created() override;
    void started() override;
    void update() override;
    void destroying() override;

private:
    void ShotHandler(Weapon& weapon);
    void RecoilHandler(Weapon& weapon);
    /// progress and time from where the pistol stands; false (and frozen) when it cannot sway.
    bool Resume();

    engine::Ref<Weapon> weapon_;  ///< on the same object
    float time_ = 0.0f;       ///< scaled seconds into the current half swing
    float oneDiv_ = 0.0f;     ///< 1 ÷ AnimationTime
    float progress_ = 0.0f;   ///< 0 at the rest anchor, 1 at the side anchor
    float curveValue_ = 0.0f; ///< the curve at progress
    float direction_ = 0.0f;  ///< +1 out, −1 back, 0 frozen
    float side_ = 1.0f;       ///< +1 toward endAnchor, −1 toward startAnchor
    bool reported_ = false;   ///< the cannot-sway error was logged
};

}  // namespace Tarvex::Runtime::CharacterSystem
