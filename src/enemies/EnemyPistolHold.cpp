/*
 * Looks up the held item's grab anchor on each IK pass and uses it as the right hand's goal, so a
 * changed or dropped item needs no notice.
 */
#include "src/enemies/EnemyPistolHold.h"

#include "src/enemies/Enemy.h"

namespace Tarvex::Runtime::CharacterSystem {

void EnemyPistolHold::created() {
    animator_.reset(getComponent<engine::Animator>());
    enemy_.reset(getComponentInParent<Enemy>());
}

void EnemyPistolHold::onAnimatorIK(int) {
    const Enemy* enemy = enemy_.get();
    engine::Animator* animator = animator_.get();
    if (!enemy || !animator) return;
    const IInteractable* held = enemy->Interactable();
    engine::Transform* grip = held ? held->GrabAnchor() : nullptr;
    const float weight = grip ? 1.0f : 0.0f;
    // Weights are written before the early return: with no grip they go to 0, releasing a hand
    // held earlier.
    animator->setIKPositionWeight(engine::IKGoal::rightHand, weight);
    animator->setIKRotationWeight(engine::IKGoal::rightHand, weight);
    if (!grip) return;
    animator->setIKPosition(engine::IKGoal::rightHand, grip->position());
    animator->setIKRotation(engine::IKGoal::rightHand, grip->rotation());
}

}  // namespace Tarvex::Runtime::CharacterSystem
