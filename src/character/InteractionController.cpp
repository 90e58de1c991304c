/*
 * Decides what a tap does and looks after the item in the player's hand. A tap goes to the held
 * item if there is one; otherwise a ray from the gameplay camera either starts GrabRoutine() on an
 * interactable or punches a damageable. The routine freezes the item, flies it to grabAnchor over
 * several physics steps under a time-scale lock, and then passes it to TakeHold().
 * ThrowInteractable() ends the hold. Each pull that starts raises onPull and normally ends in
 * onGrab, or in onThrow if the item or the anchor is lost, and listeners rely on that pairing.
 */
#include "src/character/InteractionController.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "src/character/TimeController.h"
#include "src/input/InputManager.h"
#include "src/shared/IDamageable.h"
#include "src/visual/CameraManager.h"

namespace Tarvex::Runtime::CharacterSystem {

using Orbin::CameraSystem::CameraManager;
using Orbin::InputSystem::InputManager;
using Orbin::InputSystem::PointerEventTriggerType;

namespace {

/// The component that is the interactable (every IInteractable in the game is a component).
engine::Component* componentOf(IInteractable& interactable) { return dynamic_cast<engine::Component*>(&interactable); }

/// Moves the item through its rigid body when it has one (the transform follows at once).
void placeItem(IInteractable& item, const engine::Vec3& position, const engine::Quat& rotation) {
    engine::Transform& t = item.ItemTransform();
    // A body is moved through the physics, so that its own pose and the transform do not disagree.
    if (auto* body = t.object().getComponent<engine::Rigidbody>()) {
        body->movePosition(position);
        body->moveRotation(rotation);
    } else {
        t.setPositionAndRotation(position, rotation);
    }
}

// Records each object's own layer before overwriting it, parent first and then its children. An
// item on layer 0 with a child on 9, moved to layer 6, yields the entries (item, 0) and (child,
// 9). The weak references let a later restore skip objects destroyed meanwhile.
void collectLayers(engine::SceneObject& object, int layer, std::vector<std::pair<engine::Ref<engine::SceneObject>, int>>& out) {
    out.emplace_back(engine::Ref<engine::SceneObject>(object), object.layer());
    object.setLayer(layer);
    engine::Transform& t = object.transform();
    for (int i = 0; i < t.childCount(); ++i) collectLayers(t.child(i).object(), layer, out);
}

/// Tells the physics that these objects' layers changed (their bodies and colliders are placed again).
void layersChanged(const std::vector<std::pair<engine::Ref<engine::SceneObject>, int>>& objects) {
    engine::PhysicsWorld* world = engine::PhysicsWorld::current();
    if (!world) return;
    for (const auto& entry : objects) {
        if (engine::SceneObject* o = entry.first.get()) world->objectLayerChanged(*o);
    }
}

}  // namespace

const InteractionData& InteractionController::Data() const {
    static const InteractionData defaults;
    return data ? *data : defaults;
}

// interactable_ is a raw pointer and may outlive its item; heldLife_ tells whether the item still
// exists. Read the held item through this method, not from the field.
IInteractable* InteractionController::Interactable() const { return heldLife_ ? interactable_ : nullptr; }

void InteractionController::created() {
    timeController_ = getComponent<TimeController>();
    if (!timeController_) engine::log::error(displayName() + ": no TimeController on the player's object; taps will not change the time scale");
    audio_ = getComponent<engine::AudioSource>();
}

void InteractionController::started() {
    if (!data) engine::log::error(displayName() + ": field \"data\" is missing; using the default settings");
    if (!grabAnchor) engine::log::error(displayName() + ": field \"grabAnchor\" is missing; grabbed items stay where they are");
    if (!fistAnchor) engine::log::error(displayName() + ": field \"fistAnchor\" is missing; the empty hand keeps its animated pose");
    if (InputManager* input = InputManager::Instance()) {
        (*input)[PointerEventTriggerType::PointerClick].callback.subscribe(this, &InteractionController::PointerClickHandler);
        subscribed_ = true;
    } else {
        engine::log::error(displayName() + ": the InputManager is missing; taps will do nothing");
    }
    // The starting item is already below the player, so it is not reparented. No onGrab is raised
    // either; listeners that start later have to ask Interactable().
    if (IInteractable* start = object().getComponentInChildren<IInteractable>()) {
        Freeze(*start);
        TakeHold(*start);
    }
}

void InteractionController::destroying() {
    if (!subscribed_) return;
    subscribed_ = false;
    // Looked up again rather than kept from started(), because the manager may be destroyed before
    // this component.
    if (InputManager* input = InputManager::Instance()) {
        (*input)[PointerEventTriggerType::PointerClick].callback.unsubscribe(this, &InteractionController::PointerClickHandler);
    }
}

void InteractionController::PointerClickHandler(engine::PointerEventData& eventData) {
    if (eventData.dragging) return;
    // Recorded before any branch, so a tap that hits nothing, or comes during a pull, is still
    // remembered.
    interactEventData_ = eventData;
    hasTapped_ = true;

    if (IInteractable* held = Interactable()) {
        if (TimeController* time = timeController_.get()) time->SetLocker(this);
        held->Interact(*this);
        return;
    }
    // One pull at a time: a second routine would fly another item to the same anchor and use the
    // same locker key, this, so the first to finish would release the time scale for both.
    if (IsPulling()) return;

    CameraManager* cameras = CameraManager::Instance();
    engine::Camera* camera = cameras ? cameras->GameplayCamera() : nullptr;
    if (!camera) {
        engine::log::error(displayName() + ": the gameplay camera is missing; the tap is ignored");
        return;
    }
    const engine::Ray ray = camera->screenPointToRay(eventData.position);
    const auto hit = engine::Physics::raycast(ray.origin, ray.direction, Data().InteractionRange());
    if (!hit || !hit->object) return;
    engine::SceneObject& target = *hit->object;

    // Checked before the damageable tags, so an object carrying both is grabbed and not punched.
    // If the tagged object has no IInteractable component, the routine ends at once without
    // raising an event.
    if (hasTagOf(target, interactableTagRefs)) {
        grabRoutine_ = start(GrabRoutine(target.getComponent<IInteractable>()));
        return;
    }
    if (hasTagOf(target, damageableTagRefs)) {
        if (auto* damageable = target.getComponent<IDamageable>()) {
            damageable->ReceiveDamage(Data().FistDamage());
            PlaySound(punchSound);
        }
    }
}

engine::Routine InteractionController::GrabRoutine(IInteractable* interactable) {
    if (!interactable) co_return;
    // The routine is suspended between physics steps, and the item can be destroyed meanwhile; the
    // raw pointer may be used only after this reference has been checked.
    const engine::Ref<engine::Component> life(componentOf(*interactable));
    onPull.raise();
    if (TimeController* time = timeController_.get()) time->AddLocker(this, Data().GrabTimeScale());
    const float k = Data().GrabSpeed() * Data().GrabSpeed();
    float t = 0.0f;
    // Done before the first move, so that gravity and collisions do not work against the flight.
    Freeze(*interactable);

    while (true) {
        engine::Transform* anchor = grabAnchor.get();
        if (!life || !anchor) {
            // The item went (broken, level torn down) or the anchor did: nothing arrives.
            if (!anchor && life) engine::log::error(displayName() + ": field \"grabAnchor\" is missing; the pull-in stops");
            EndPullWithoutItem();
            co_return;
        }
        engine::Transform& item = interactable->ItemTransform();
        if (t < 1.0f) {
            const engine::Vec3 from = item.position();
            const float d2 = engine::lengthSquared(anchor->position() - from);
            // The fraction covered per step grows as the distance shrinks, so the item speeds up
            // towards the hand. With a grab speed of 3 and a step of 0.02, the numerator is 0.18:
            // from 1 metre the distance goes to 0.82, 0.60 and 0.30, and then the fraction exceeds
            // 1 and is clamped, which lands the item on the anchor. A distance of 0 counts as
            // arrived and avoids the division.
            t = d2 > 0.0f ? k * engine::Time::current().fixedDeltaTime() / d2 : 1.0f;
            const float f = std::clamp(t, 0.0f, 1.0f);
            placeItem(*interactable, engine::lerp(from, anchor->position(), f), engine::slerp(item.rotation(), anchor->rotation(), f));
            co_await engine::nextPhysicsStep();
        } else {
            // The anchor moves with the player, so the item is set on its present pose once more
            // before it is attached.
            placeItem(*interactable, anchor->position(), anchor->rotation());
            co_await engine::nextPhysicsStep();
            break;
        }
    }
    // The wait above gave other code time to destroy the item or the anchor, so both are checked
    // again.
    if (!life || !grabAnchor) {
        EndPullWithoutItem();
        co_return;
    }
    interactable->ItemTransform().setParent(grabAnchor.get(), true);
    // Must precede onGrab, so that a listener calling Interactable() already finds the new item.
    TakeHold(*interactable);
    try {
        onGrab.raise(*interactable);
    } catch (...) {
        // A failing listener must not leave the world locked at the grab time scale.
        if (TimeController* time = timeController_.get()) time->RemoveLocker(this);
        throw;
    }
    if (TimeController* time = timeController_.get()) time->RemoveLocker(this);
}

void InteractionController::EndPullWithoutItem() {
    if (TimeController* time = timeController_.get()) time->RemoveLocker(this);
    // Nothing was thrown, but listeners such as the hand took up the reaching pose on onPull and
    // need this event to return to the empty hand.
    onThrow.raise();
}

// Takes the item out of the simulation. ThrowInteractable() itself does not undo this; it restores
// only the parent and the layers.
void InteractionController::Freeze(IInteractable& interactable) {
    engine::SceneObject& item = interactable.ItemTransform().object();
    if (auto* body = item.getComponent<engine::Rigidbody>()) {
        body->setKinematic(true);
        body->setUseGravity(false);
    }
    if (auto* collider = item.getComponent<engine::Collider>()) collider->setEnabled(false);
}

// Puts an item in the hand at once, without the flight, the time-scale lock, or the onPull and
// onGrab events.
void InteractionController::Hold(IInteractable& item) {
    Freeze(item);
    if (engine::Transform* anchor = grabAnchor.get()) item.ItemTransform().setParent(anchor, true);
    TakeHold(item);
}

void InteractionController::TakeHold(IInteractable& interactable) {
    interactable_ = &interactable;
    heldLife_.reset(componentOf(interactable));
    heldLayers_.clear();
    if (engine::Transform* anchor = grabAnchor.get()) {
        engine::SceneObject& root = interactable.ItemTransform().object();
        // The item takes on the anchor's layer while held, and the old layers are kept for
        // ThrowInteractable(). Without an anchor the list stays empty and no layer changes.
        collectLayers(root, anchor->object().layer(), heldLayers_);
        layersChanged(heldLayers_);
    }
}

void InteractionController::ThrowInteractable() {
    IInteractable* held = Interactable();
    if (held) {
        held->ItemTransform().setParent(nullptr, true);
        for (auto& [object, layer] : heldLayers_) {
            if (engine::SceneObject* o = object.get()) o->setLayer(layer);
        }
        layersChanged(heldLayers_);
    }
    // The hold is cleared before onThrow is raised, so listeners see an empty hand. This also runs
    // when the held item was destroyed or there was none: the event is still raised, but no sound
    // plays.
    heldLayers_.clear();
    interactable_ = nullptr;
    heldLife_.reset();
    if (held) PlaySound(throwSound);
    onThrow.raise();
}

void InteractionController::PlaySound(const std::shared_ptr<engine::AudioClip>& clip) {
    // A missing clip is accepted silently; a missing audio source is logged each time a clip
    // should have played.
    if (!clip) return;
    if (engine::AudioSource* source = audio_.get()) {
        source->playOneShot(*clip);
    } else {
        engine::log::error(displayName() + ": no AudioSource on the player's object; a sound is not played");
    }
}

}  // namespace Tarvex::Runtime::CharacterSystem
