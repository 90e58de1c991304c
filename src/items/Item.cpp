/*
 * Runs a prop's life from creation through impacts and throws to breaking. contactBegan picks the
 * damage by the other object's tag and feeds it to ReceiveDamage, the one place where health falls
 * and the item breaks. Interact releases the body and pushes it along the tap's ray. The shared
 * aliveCount_ follows counted_, which is cleared on breaking or on destruction, whichever comes
 * first.
 */
#include "src/items/Item.h"

#include "engine/math/Ray.h"
#include "engine/physics/Contact.h"
#include "engine/render/Camera.h"
#include "engine/scene/Runtime.h"
#include "src/character/Character.h"
#include "src/character/InteractionController.h"
#include "src/character/TimeController.h"
#include "src/shared/Require.h"
#include "src/visual/CameraManager.h"

namespace Tarvex::Runtime::CharacterSystem {

namespace {

/// Whether `object` carries a tag of `list`, walked in list order (an object has one tag).
template <class List>
bool carriesOneOf(const engine::SceneObject& object, const List& list) {
    for (std::string_view tag : list) {
        if (object.compareTag(tag)) return true;
    }
    return false;
}

}  // namespace

const ItemData& Item::Data() const { return require(itemData.get(), "field itemData"); }

ItemAnimationType Item::Type() const { return Data().AnimationType(); }

float Item::Damage() const { return Data().CollisionDamage(); }

void Item::created() {
    rigidbody_.reset(getComponent<engine::Rigidbody>());
    collider_.reset(getComponent<engine::Collider>());
    health_ = Data().MaxHealth();  // without settings the item stays unborn: not alive, not counted
    isAlive_ = true;
    // Keeps the shared count right if created() runs more than once on the same item.
    if (!counted_) {
        counted_ = true;
        ++aliveCount_;
    }
}

void Item::destroying() {
    if (counted_) {
        counted_ = false;
        --aliveCount_;
    }
}

void Item::contactBegan(const engine::Contact& contact) {
    // The landing check comes before the look at the other object, so even a contact without one
    // uses up the harmless first touch.
    if (!isLanded_) {
        isLanded_ = true;
        return;
    }
    if (!contact.otherObject) return;
    engine::SceneObject& other = *contact.otherObject;
    const float ownDamage = Data().CollisionDamage();
    // Characters are tested first, and both sides take this item's collision damage. The required
    // IDamageable is looked up before either side is hurt.
    if (carriesOneOf(other, InteractionController::charactersTagRefs)) {
        require(other.getComponent<IDamageable>(), "the IDamageable on the touched character").ReceiveDamage(ownDamage);
        ReceiveDamage(ownDamage);
        return;
    }
    if (carriesOneOf(other, InteractionController::damageProviderTagRefs)) {
        // Here the amount comes from the other object, such as a bullet's weapon damage, and not
        // from this item's settings.
        ReceiveDamage(require(other.getComponent<IDamageProvider>(), "the IDamageProvider on the touched object").Damage());
        return;
    }
    ReceiveDamage(ownDamage);
}

void Item::ReceiveDamage(float damage) {
    if (!isAlive_) return;
    // With health 100 and hits of 40 it goes 60, 20, -20 and breaks on the third; the default 100
    // against 100 breaks on the first.
    health_ -= damage;
    if (health_ > 0.0f) return;
    // Cleared before anything is spawned or destroyed, since the object stays until the end of the
    // frame and further contacts can still arrive.
    isAlive_ = false;
    if (counted_) {
        counted_ = false;
        --aliveCount_;
    }
    engine::Runtime& runtime = engine::Runtime::current();
    if (engine::Template* explosion = Data().ExplosionPrefab(); explosion && explosion->root()) {
        runtime.instantiate(*explosion->root(), transform().position(), transform().rotation());
    }
    runtime.destroy(object());
}

void Item::Interact(InteractionController& sender) {
    sender.ThrowInteractable();
    if (auto* rb = rigidbody_.get()) {
        // A kinematic body does not respond to forces, so this has to precede the addForce below.
        rb->setKinematic(false);
        rb->setUseGravity(true);
    }
    if (auto* c = collider_.get()) c->setEnabled(true);

    // From here on a missing tap, camera or body ends the call, with the item already released but
    // not pushed.
    const engine::PointerEventData& tap = require(sender.InteractEventData(), "the interaction controller's tap");
    auto* cameras = Orbin::CameraSystem::CameraManager::Instance();
    const engine::Camera& camera = require(cameras ? cameras->GameplayCamera() : nullptr, "the gameplay camera");
    const engine::Ray ray = camera.screenPointToRay(tap.position);
    // The direction is normalised, so ThrowForce alone sets the strength of the push.
    require(rigidbody_.get(), "the rigid body on this object")
        .addForce(engine::normalized(ray.direction) * sender.Data().ThrowForce(), engine::ForceMode::Force);

    // The item's own burst, beside the one the controller set for the same tap.
    auto* character = sender.getComponent<Character>();
    // A Character on the sender's object supplies the time controller; without one it is looked up
    // beside the sender.
    TimeController* time = character ? character->GetTimeController() : sender.getComponent<TimeController>();
    require(time, "the player's time controller").SetLocker(this);
}

void Item::Grab(InteractionController&) {}
void Item::Throw(InteractionController&) {}

}  // namespace Tarvex::Runtime::CharacterSystem
