/*
 * Feeds the target's position to the animator's right-hand goal in each IK pass, after checking at
 * start that both exist.
 */
#include "src/props/ReachForTarget.h"

#include "src/shared/Require.h"

namespace Tarvex::Runtime::DebugSystem {

void ReachForTarget::started() {
    (void)Tarvex::require(target.get(), "field \"target\"");
    (void)Tarvex::require(getComponent<engine::Animator>(), "an Animator on this object");
}

void ReachForTarget::onAnimatorIK(int) {
    engine::Animator* animator = getComponent<engine::Animator>();
    engine::Transform* goal = target.get();
    if (!animator || !goal) return;  // reported at start
    animator->setIKPosition(engine::IKGoal::rightHand, goal->position());
    // Goal and weight are passed anew each time, so changes to either count from the next pass.
    animator->setIKPositionWeight(engine::IKGoal::rightHand, weight);
}

}  // namespace Tarvex::Runtime::DebugSystem
