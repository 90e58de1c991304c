/*
 * Drives the idle sway as a small state machine stepped by update. The direction says whether the
 * pistol moves out, back or not at all, and the side picks the anchor it swings to. The weapon's
 * onShot sets the direction to 0, which makes update return early and leaves the model to the
 * weapon's own cooldown; onRecoil calls Resume, which works out the time and progress again.
 */
#include "src/items/WeaponIdleAnimator.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Quat.h"
#include "engine/time/Time.h"
#include "src/items/ExtentionMethods.h"
#include "src/items/Weapon.h"
#include "src/shared/Require.h"

namespace Tarvex::Runtime::CharacterSystem {

using Orbin::Code::Extensions::ExtentionMethods::InverseLerp;

void WeaponIdleAnimator::created() { weapon_.reset(getComponent<Weapon>()); }

void WeaponIdleAnimator::started() {
    Weapon& w = require(weapon_.get(), "the Weapon on this object");
    w.onShot.subscribe(this, &WeaponIdleAnimator::ShotHandler);
    w.onRecoil.subscribe(this, &WeaponIdleAnimator::RecoilHandler);
    side_ = 1.0f;
    Resume();
}

void WeaponIdleAnimator::destroying() {
    if (Weapon* w = weapon_.get()) {
        w->onShot.unsubscribe(this, &WeaponIdleAnimator::ShotHandler);
        w->onRecoil.unsubscribe(this, &WeaponIdleAnimator::RecoilHandler);
    }
}

bool WeaponIdleAnimator::Resume() {
    // Freezes first, so an early return below leaves update idle.
    direction_ = 0.0f;
    const WeaponIdleData& d = require(data.get(), "field data");
    const float length = d.AnimationTime();
    const float at = InverseLerp(require(pistol.get(), "field pistol").position(),
                                 require(startAnchor.get(), "field startAnchor").position(),
                                 require(endAnchor.get(), "field endAnchor").position());
    // Written as a negated comparison so that a NaN length is rejected too. Coinciding anchors
    // show up as a non-finite result of InverseLerp.
    if (!(length > 0.0f) || !std::isfinite(at)) {
        if (!reported_) {
            reported_ = true;
            engine::log::error(displayName() + ": " +
                               (!(length > 0.0f) ? "field data: animationTime must be above 0"
                                                 : "fields startAnchor and endAnchor are at one point") +
                               "; the pistol does not sway");
        }
        return false;
    }
    oneDiv_ = 1.0f / length;
    progress_ = at;
    direction_ = 1.0f;
    // Keeps the clock in step with the progress: with a length of 2 and a progress of 0.5, time_
    // becomes 1.0 and update carries on from there.
    time_ = progress_ * length;
    return true;
}

void WeaponIdleAnimator::update() {
    if (direction_ == 0.0f) return;
    const WeaponIdleData& d = require(data.get(), "field data");
    time_ += engine::Time::current().deltaTime();
    const float u = time_ * oneDiv_;
    // The way back reads the same curve in reverse: a quarter into the leg, u is 0.25 and the
    // progress is 0.75.
    progress_ = direction_ > 0.0f ? u : 1.0f - u;
    curveValue_ = d.AnimationCurve().evaluate(progress_);
    const engine::Transform& main = require(mainAnchor.get(), "field mainAnchor");
    const engine::Transform& sideAnchor =
        side_ > 0.0f ? require(endAnchor.get(), "field endAnchor") : require(startAnchor.get(), "field startAnchor");
    require(pistol.get(), "field pistol")
        .setPositionAndRotation(engine::lerpUnclamped(main.position(), sideAnchor.position(), curveValue_),
                                engine::slerp(main.rotation(), sideAnchor.rotation(), curveValue_));
    if (time_ > d.AnimationTime()) {
        time_ = 0.0f;
        if (direction_ > 0.0f) {
            direction_ = -1.0f;
            progress_ = 1.0f;
        } else {
            direction_ = 1.0f;
            // The side changes only after a return leg, when the progress is back at 0, so a curve
            // starting at 0 switches anchors without a jump.
            side_ = side_ > 0.0f ? -1.0f : 1.0f;
            progress_ = 0.0f;
        }
    }
}

void WeaponIdleAnimator::ShotHandler(Weapon&) { direction_ = 0.0f; }

void WeaponIdleAnimator::RecoilHandler(Weapon&) { Resume(); }

}  // namespace Tarvex::Runtime::CharacterSystem
