#pragma once
// A prop the player can grab and throw: holdable, breakable and harmful on impact. Its first
// contact since creation only lands it; every later contact deals and takes damage by the tag
// rules (the player first, then damage providers, else its own collision damage). At no health
// it leaves its explosion where it stood and is removed at the end of the frame. A tap while it
// is held throws it along the tap's camera ray.
//
// Contract: created() caches the rigid body and collider on the item's own object; a Weapon runs
// it first in its own. Contacts are the physics world's contactBegan, so two in one step arrive
// one after the other and the second finds a broken item ignored.

#include <memory>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "src/items/ItemData.h"
#include "src/shared/IDamageProvider.h"
#include "src/shared/IDamageable.h"
#include "src/shared/IInteractable.h"

namespace Tarvex::Runtime::CharacterSystem {

class Item : public engine::Component, public IInteractable, public IDamageable, public IDamageProvider {
public:
    engine::Event<IInteractable&> onGrab;        ///< raised by InvokeGrab
    engine::Event<IInteractable&> onGrabbed;     ///< raised by InvokeGrabbed
    engine::Event<IInteractable&> onInteract;    ///< raised by InvokeInteract
    engine::Event<IInteractable&> onInteracted;  ///< raised by InvokeInteracted
    engine::Event<IInteractable&> onThrow;       ///< raised by InvokeThrow
    engine::Event<IInteractable&> onThrowed;     ///< raised by InvokeThrowed

    std::shared_ptr<ItemData> itemData;         ///< the item's settings
    engine::Ref<engine::Transform> grabAnchor;  ///< where a hand grips it

    static void describe(engine::Fields<Item>& f) {
        f.add("itemData", &Item::itemData);
        f.add("grabAnchor", &Item::grabAnchor);
    }

    // IInteractable
    engine::Transform& ItemTransform() const override { return transform(); }
    engine::Transform* GrabAnchor() const override { return grabAnchor.get(); }
    ItemAnimationType Type() const override;
    /// The throw: out of the hand, free again, pushed along the tap's camera ray.
    void Interact(InteractionController& sender) override;

    // IDamageable: ignored once broken; breaks at 0 or less.
    void ReceiveDamage(float damage) override;
    // IDamageProvider: the item's collision damage.
    float Damage() const override;

    virtual bool IsAlive() const { return isAlive_; }
    bool IsLanded() const { return isLanded_; }
    float Health() const { return health_; }
    engine::Rigidbody* rigidbody() const { return rigidbody_.get(); }
    engine::Collider* collider() const { return collider_.get(); }

    /// Hooks a holder may call; nothing on an item.
    virtual void Grab(InteractionController& sender);
    virtual void Throw(InteractionController& sender);

    /// Items alive in the running game (for the run report).
    static int AliveCount() { return aliveCount_; }

protected:
    void created() override;
    void destroying() override;
    void contactBegan(const engine::Contact& contact) override;

    /// The settings; throws MissingReference (logged by the hook) when the field is empty.
    const ItemData& Data() const;

    void InvokeGrab(IInteractable& item) { raise(onGrab, item); }
    void InvokeGrabbed(IInteractable& item) { raise(onGrabbed, item); }
    void InvokeInteract(IInteractable& item) { raise(onInteract, item); }
    void InvokeInteracted(IInteractable& item) { raise(onInteracted, item); }
    void InvokeThrow(IInteractable& item) { raise(onThrow, item); }
    void InvokeThrowed(IInteractable& item) { raise(onThrowed, item); }

    bool isAlive_ = false;   ///< false once broken
    bool isLanded_ = false;  ///< true from the first contact on
    float health_ = 0.0f;    ///< not clamped

private:
    static void raise(engine::Event<IInteractable&>& e, IInteractable& item) {
        if (e.hasSubscribers()) e.raise(item);
    }

    engine::Ref<engine::Rigidbody> rigidbody_;  ///< on the item's own object
    engine::Ref<engine::Collider> collider_;    ///< on the item's own object
    bool counted_ = false;                      ///< counted in aliveCount_
    static inline int aliveCount_ = 0;          ///< created and not yet broken or removed
};

}  // namespace Tarvex::Runtime::CharacterSystem
