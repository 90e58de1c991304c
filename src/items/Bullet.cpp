/*
 * Flies a bullet as two separate movers: the root advances in physics steps and does the hit test,
 * while the detached render object glides in update(). A sweep that finds something hands over to
 * CollisionEnter, which deals damage, spawns the effect, raises onHit and then removes both
 * objects. The flying_ flag ties each bullet to the shared inFlight_ count, so a bullet is counted
 * out once, by its hit or by its removal.
 */
#include "src/items/Bullet.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Runtime.h"
#include "engine/time/Time.h"
#include "src/character/InteractionController.h"
#include "src/shared/IDamageable.h"
#include "src/shared/Require.h"

namespace Tarvex::Runtime::CharacterSystem {

const WeaponData& Bullet::WData() const { return require(data_.get(), "the weapon data (Init was not called)"); }

float Bullet::Damage() const { return WData().BulletDamage(); }

void Bullet::created() {
    flying_ = true;
    ++inFlight_;
}

void Bullet::destroying() {
    // A bullet that hit has already been counted out in CollisionEnter, and the flag keeps its
    // later destruction from lowering the count again.
    if (flying_) {
        flying_ = false;
        --inFlight_;
    }
}

void Bullet::started() {
    require(bulletRenderer.get(), "field bulletRenderer").setParent(nullptr, true);
}

void Bullet::physicsStep() {
    if (!data_) {
        // Without the weapon's settings it cannot fly; said once, not every step.
        if (!reportedMissingData_) {
            reportedMissingData_ = true;
            engine::log::error(displayName() + ": no weapon data (Init was not called); the bullet stays where it is");
        }
        return;
    }
    const WeaponData& d = *data_;
    // At speed 50 and a fixed step of 0.02 s the sweep covers 1 unit, exactly the distance moved
    // below when nothing is hit, so successive sweeps leave no gap.
    const float step = d.BulletSpeed() * engine::Time::current().fixedDeltaTime();
    engine::Transform& t = transform();
    const engine::Vec3 forward = t.forward();
    if (auto hit = engine::Physics::sphereCast(t.position(), d.BulletRadius(), forward, step)) {
        CollisionEnter(*hit);
        return;
    }
    t.setPosition(t.position() + forward * step);
}

void Bullet::update() {
    if (!data_) return;
    if (engine::Transform* shown = bulletRenderer.get()) {
        shown->setPosition(shown->position() + shown->forward() * (data_->BulletSpeed() * engine::Time::current().deltaTime()));
    }
}

void Bullet::CollisionEnter(const engine::RaycastHit& hit) {
    const WeaponData& d = WData();
    if (hit.collider) {
        engine::SceneObject& struck = hit.collider->object();
        for (std::string_view tag : InteractionController::damageableTagRefs) {
            if (!struck.compareTag(tag)) continue;
            if (auto* target = struck.getComponentInParent<IDamageable>()) target->ReceiveDamage(d.BulletDamage());
            // One matching tag settles it, so the target takes damage at most once per hit.
            break;
        }
    }
    engine::Runtime& runtime = engine::Runtime::current();
    if (engine::Template* effect = d.BulletExplosion(); effect && effect->root()) {
        runtime.instantiate(*effect->root(), transform().position(), transform().rotation());
    }
    engine::Transform* shown = bulletRenderer.get();
    // Done before onHit, so that a trail below the render object detaches at the hit point.
    if (shown) shown->setPosition(hit.point);
    if (flying_) {
        flying_ = false;
        --inFlight_;
    }
    if (onHit.hasSubscribers()) onHit.raise(*this);
    runtime.destroy(object());
    // The render object was detached in started(), so removing the bullet's own object does not
    // take it along.
    if (shown) runtime.destroy(shown->object());
}

}  // namespace Tarvex::Runtime::CharacterSystem
