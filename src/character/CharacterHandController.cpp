/*
 * Turns the interaction controller's pull, grab and throw events into cross-fades of the hand's
 * animator, and aims the right hand's IK afresh on each pass. created() looks up the animator and
 * the character, started() sets the first pose and subscribes, and destroying() takes the
 * subscriptions back. The event handlers change only the animation. The IK goal is not stored:
 * onAnimatorIK() asks the character's interaction controller for it each time.
 */
#include "src/character/CharacterHandController.h"

#include "engine/core/Log.h"
#include "src/character/Character.h"
#include "src/character/InteractionController.h"

namespace Tarvex::Runtime::CharacterSystem {

// The fallback is static, so the returned reference stays valid without an asset; the gesture
// lookups here go through this method and need no null check of their own.
const CharacterHandData& CharacterHandController::Data() const {
    static const CharacterHandData defaults;
    return data ? *data : defaults;
}

InteractionController* CharacterHandController::Interaction() const {
    const Character* character = character_.get();
    return character ? character->GetInteractionController() : nullptr;
}

void CharacterHandController::created() {
    animator_ = getComponent<engine::Animator>();
    if (!animator_) engine::log::error(displayName() + ": no Animator on the hand's object; the hand keeps its pose");
    character_ = getComponentInParent<Character>();
    if (!character_) engine::log::error(displayName() + ": no Character on the hand's object or above it; the hand does not follow taps");
}

void CharacterHandController::started() {
    if (!data) engine::log::error(displayName() + ": field \"data\" is missing; using the default gestures");
    InteractionController* interaction = Interaction();
    if (!interaction) {
        if (character_) engine::log::error(displayName() + ": the character has no InteractionController; the hand does not follow taps");
        return;
    }
    if (engine::Animator* animator = animator_.get()) {
        // A starting item taken in the interaction controller's started() raises no onGrab, so its
        // pose has to be read from Interactable() here.
        const IInteractable* held = interaction->Interactable();
        const bool holdsPose = held && (held->Type() == ItemAnimationType::Pistol || held->Type() == ItemAnimationType::Item);
        animator->play(holdsPose ? Data().PistolGestureId() : Data().FistGestureId());
    }
    interaction->onGrab.subscribe(this, &CharacterHandController::GrabHandler);
    interaction->onPull.subscribe(this, &CharacterHandController::PullHandler);
    interaction->onThrow.subscribe(this, &CharacterHandController::ThrowHandler);
    // Remembers the very controller that was subscribed to, so destroying() need not find it again
    // through a character that may be gone by then.
    subscribedTo_ = interaction;
}

void CharacterHandController::destroying() {
    if (InteractionController* interaction = subscribedTo_.get()) {
        interaction->onGrab.unsubscribe(this, &CharacterHandController::GrabHandler);
        interaction->onPull.unsubscribe(this, &CharacterHandController::PullHandler);
        interaction->onThrow.unsubscribe(this, &CharacterHandController::ThrowHandler);
    }
    subscribedTo_.reset();
}

void CharacterHandController::PullHandler() {
    if (engine::Animator* animator = animator_.get()) animator->crossFade(Data().GrabGestureId(), Data().TransitionTime());
}

void CharacterHandController::GrabHandler(IInteractable& interactable) {
    const ItemAnimationType type = interactable.Type();
    // Only these two types have a holding pose; for others the animation already running, such as
    // the grab pose from PullHandler(), goes on.
    if (type != ItemAnimationType::Pistol && type != ItemAnimationType::Item) return;
    if (engine::Animator* animator = animator_.get()) animator->crossFade(Data().PistolGestureId(), Data().TransitionTime());
}

void CharacterHandController::ThrowHandler() {
    if (engine::Animator* animator = animator_.get()) animator->crossFade(Data().FistGestureId(), Data().TransitionTime());
}

void CharacterHandController::onAnimatorIK(int) {
    engine::Animator* animator = animator_.get();
    InteractionController* interaction = Interaction();
    if (!animator || !interaction) return;
    const IInteractable* held = interaction->Interactable();
    engine::Transform* goal = held ? held->GrabAnchor() : interaction->FistAnchor();
    // Without a goal (a held thing without a grip, no fist anchor) the hand keeps its
    // animated pose rather than reaching for a goal set long ago.
    const float weight = goal ? 1.0f : 0.0f;
    // Written before the early return, so that a pass without a goal sets the weights to 0
    // explicitly instead of relying on what an earlier pass left.
    animator->setIKPositionWeight(engine::IKGoal::rightHand, weight);
    animator->setIKRotationWeight(engine::IKGoal::rightHand, weight);
    if (!goal) return;
    animator->setIKPosition(engine::IKGoal::rightHand, goal->position());
    animator->setIKRotation(engine::IKGoal::rightHand, goal->rotation());
}

}  // namespace Tarvex::Runtime::CharacterSystem
