/*
 * Animates the barrel and trigger with one routine per onShot call received. The VisibleHandler
 * decides whether this component is subscribed to the weapon, so its reports control later shots
 * and do not stop a routine already running. The routine reads its timing from the shared data and
 * writes world poses straight to the parts.
 */
#include "src/items/WeaponRecoilAnimator.h"

#include "engine/math/Quat.h"
#include "engine/time/Time.h"
#include "src/items/Weapon.h"
#include "src/shared/Require.h"
#include "src/visual/VisibleHandler.h"

namespace Tarvex::Runtime::CharacterSystem {

namespace {

// Resolves a part's reference, with the field's name in the failure message.
engine::Transform& part(const engine::Ref<engine::Transform>& ref, const char* what) { return require(ref.get(), what); }

/// Puts `target` `a` of the way (unclamped) from `from`'s world pose to `to`'s.
void blend(engine::Transform& target, const engine::Transform& from, const engine::Transform& to, float a) {
    target.setPositionAndRotation(engine::lerpUnclamped(from.position(), to.position(), a),
                                  engine::slerpUnclamped(from.rotation(), to.rotation(), a));
}

void poseAt(engine::Transform& target, const engine::Transform& pose) {
    target.setPositionAndRotation(pose.position(), pose.rotation());
}

}  // namespace

void WeaponRecoilAnimator::created() {
    visibleHandler_.reset(getComponentInChildren<Orbin::Visual::VisibleHandler>());
    weapon_.reset(getComponentInParent<Weapon>());
}

void WeaponRecoilAnimator::started() {
    auto& handler = require(visibleHandler_.get(), "the VisibleHandler at or below this object");
    handler.onVisibilityChanged.subscribe(this, &WeaponRecoilAnimator::VisibilityHandler);
    // When hidden at the start, the parts keep their authored poses and the shot subscription
    // waits for the first report of true.
    if (!handler.IsVisible()) return;
    require(weapon_.get(), "the Weapon at or above this object").onShot.subscribe(this, &WeaponRecoilAnimator::ShotHandler);
    // Between shots the trigger rests at its end pose while the barrel rests at its start pose.
    // ShotRoutine moves both towards these same poses.
    poseAt(part(trigger.target, "field trigger.target"), part(trigger.end, "field trigger.end"));
    poseAt(part(barrel.target, "field barrel.target"), part(barrel.start, "field barrel.start"));
}

void WeaponRecoilAnimator::destroying() {
    if (auto* handler = visibleHandler_.get()) handler->onVisibilityChanged.unsubscribe(this, &WeaponRecoilAnimator::VisibilityHandler);
    if (Weapon* w = weapon_.get()) w->onShot.unsubscribe(this, &WeaponRecoilAnimator::ShotHandler);
}

void WeaponRecoilAnimator::VisibilityHandler(bool isVisible) {
    Weapon& w = require(weapon_.get(), "the Weapon at or above this object");
    if (isVisible) w.onShot.subscribe(this, &WeaponRecoilAnimator::ShotHandler);
    else w.onShot.unsubscribe(this, &WeaponRecoilAnimator::ShotHandler);
}

void WeaponRecoilAnimator::ShotHandler(Weapon&) { start(ShotRoutine()); }

engine::Routine WeaponRecoilAnimator::ShotRoutine() {
    const std::shared_ptr<WeaponAnimatorData> d = data;  // kept for the whole routine
    require(d.get(), "field data");
    float t = 0.0f;
    float k = 1.0f / d->RecoilTime();
    poseAt(part(trigger.target, "field trigger.target"), part(trigger.start, "field trigger.start"));
    // Holds the pulled trigger for one frame before the blend begins; that frame is not counted in
    // t.
    co_await engine::nextFrame();
    while (t < d->RecoilTime()) {
        // Normalises the time for both curves: with a RecoilTime of 0.1, k is 10 and t = 0.05
        // gives 0.5. The loop condition keeps t below the phase length, so the curves are read
        // before their end.
        const float s = t * k;
        blend(part(barrel.target, "field barrel.target"), part(barrel.start, "field barrel.start"),
              part(barrel.end, "field barrel.end"), d->BarrelRecoil().evaluate(s));
        blend(part(trigger.target, "field trigger.target"), part(trigger.start, "field trigger.start"),
              part(trigger.end, "field trigger.end"), d->TriggerRecoil().evaluate(s));
        co_await engine::nextFrame();
        t += engine::Time::current().deltaTime();
    }
    t = 0.0f;
    k = 1.0f / d->ReturnTime();
    while (t < d->ReturnTime()) {
        // The poses are swapped compared with the recoil phase, so a curve value of 0 means the
        // end pose and 1 the start pose. Only the barrel moves here; the trigger finished its
        // travel in the first phase.
        blend(part(barrel.target, "field barrel.target"), part(barrel.end, "field barrel.end"),
              part(barrel.start, "field barrel.start"), d->BarrelReturn().evaluate(t * k));
        co_await engine::nextFrame();
        t += engine::Time::current().deltaTime();
    }
}

}  // namespace Tarvex::Runtime::CharacterSystem
