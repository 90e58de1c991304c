/*
 * Turns a tap into a shot and runs the kick that follows it. Interact picks the target with a
 * camera ray, then aims from the muzzle and calls Shoot, which raises onShot, creates the bullet
 * and starts the Cooldown routine. Cooldown moves the model through Place, frame by frame, and
 * raises onRecoil at the end. The routine and Interact share isOnCooldown_, which keeps taps from
 * firing until the cycle is over.
 */
#include "src/items/Weapon.h"

#include <limits>

#include "engine/math/Ray.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/scene/Runtime.h"
#include "engine/time/Time.h"
#include "src/character/InteractionController.h"
#include "src/haptics/GameVibrations.h"
#include "src/items/Bullet.h"
#include "src/shared/Require.h"
#include "src/visual/CameraManager.h"

namespace Tarvex::Runtime::CharacterSystem {

const WeaponData& Weapon::WData() const { return require(data.get(), "field data"); }

void Weapon::created() {
    Item::created();
    ammo_ = WData().Ammo();
}

void Weapon::Interact(InteractionController& sender) {
    // This test comes before the cooldown test, so an empty weapon goes to Item::Interact even
    // during a cycle.
    if (ammo_ <= 0) {
        Item::Interact(sender);
        return;
    }
    if (isOnCooldown_) return;
    InvokeInteract(*this);

    const engine::PointerEventData& tap = require(sender.InteractEventData(), "the interaction controller's tap");
    auto* cameras = Orbin::CameraSystem::CameraManager::Instance();
    const engine::Camera& camera = require(cameras ? cameras->GameplayCamera() : nullptr, "the gameplay camera");
    const engine::Ray ray = camera.screenPointToRay(tap.position);
    const engine::Transform& from = require(muzzle.get(), "field muzzle");
    const engine::Vec3 start = from.position();
    engine::Quat rotation = from.rotation();
    // The camera and the muzzle are at different places, so the ray only finds the target point
    // and the bullet's direction is then taken from the muzzle to it. When nothing is hit, the
    // muzzle's own rotation stays.
    if (auto hit = engine::Physics::raycast(ray.origin, ray.direction, std::numeric_limits<float>::infinity())) {
        const engine::Vec3 toward = hit->point - start;
        // A hit exactly at the muzzle gives a zero vector, which has no direction to normalise.
        if (engine::lengthSquared(toward) > 0.0f) rotation = engine::Quat::lookRotation(engine::normalized(toward), engine::Vec3::up());
    }
    Shoot(start, rotation);
    Orbin::Vibrator::GameVibrations::Play(Orbin::Vibrator::VibrationCue::Shot);  // the player's shot only
    InvokeInteracted(*this);
}

void Weapon::Grab(InteractionController&) {
    InvokeGrab(*this);
    InvokeGrabbed(*this);
}

void Weapon::Throw(InteractionController&) {
    InvokeThrow(*this);
    InvokeThrowed(*this);
}

void Weapon::Shoot() {
    const engine::Transform& from = require(muzzle.get(), "field muzzle");
    Shoot(from.position(), from.rotation());
}

void Weapon::Shoot(const engine::Vec3& position, const engine::Quat& rotation) {
    // Fetching the data first makes a missing asset fail before onShot is raised. Cooldown relies
    // on this check, since it dereferences its copy of the pointer directly.
    const WeaponData& d = WData();
    if (onShot.hasSubscribers()) onShot.raise(*this);
    engine::Template* prefab = d.BulletPrefab();
    engine::SceneObject& prototype = require(prefab ? prefab->root() : nullptr, "the bullet template of the weapon data");
    engine::SceneObject& copy = engine::Runtime::current().instantiate(prototype, position, rotation);
    ++shotsFired_;
    require(copy.getComponent<Bullet>(), "the Bullet on the bullet template's root").Init(data);
    start(Cooldown());
}

void Weapon::Place(float a, bool kicking) {
    const engine::Transform& idle = require(idleAnchor.get(), "field idleAnchor");
    const engine::Transform& kicked = require(cooldownAnchor.get(), "field cooldownAnchor");
    const engine::Transform& from = kicking ? idle : kicked;
    const engine::Transform& to = kicking ? kicked : idle;
    engine::Transform& model = require(pistol.get(), "field pistol");
    // Copies the target pose rather than blending, so that float rounding in the interpolation
    // cannot leave the model slightly off its anchor.
    if (a == 1.0f) {
        model.setPositionAndRotation(to.position(), to.rotation());
        return;
    }
    model.setPositionAndRotation(engine::lerpUnclamped(from.position(), to.position(), a),
                                engine::slerpUnclamped(from.rotation(), to.rotation(), a));
}

engine::Routine Weapon::Cooldown() {
    isOnCooldown_ = true;
    const std::shared_ptr<WeaponData> d = data;  // kept for the whole cycle
    float t = 0.0f;
    // Scales elapsed time to the curve's 0 to 1 input: a RecoilTime of 0.125 gives k = 8, so t =
    // 0.05 reads the curve at 0.4. With a time of 0 the loop is skipped and k is not used.
    float k = 1.0f / d->RecoilTime();
    while (t < d->RecoilTime()) {
        Place(d->RecoilCurve().evaluate(t * k), true);
        co_await engine::nextFrame();
        t += engine::Time::current().deltaTime();
    }
    Place(1.0f, true);  // exactly the cooldown pose
    co_await engine::nextFrame();

    // Time that ran past the first phase is dropped, so the return starts at the beginning of its
    // curve.
    t = 0.0f;
    k = 1.0f / d->ReturnTime();
    while (t < d->ReturnTime()) {
        Place(d->ReturnCurve().evaluate(t * k), false);
        co_await engine::nextFrame();
        t += engine::Time::current().deltaTime();
    }
    Place(1.0f, false);  // exactly the idle pose
    isOnCooldown_ = false;
    if (onRecoil.hasSubscribers()) onRecoil.raise(*this);
}

}  // namespace Tarvex::Runtime::CharacterSystem
