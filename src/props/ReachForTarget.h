#pragma once
// Puts the right hand of the animator on this object onto a target by inverse kinematics, for
// the animation demo: in each IK pass it sets the hand's goal to the target's world position
// with `weight`, leaving the rotation to the animation.

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorIKListener.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Tarvex::Runtime::DebugSystem {

class ReachForTarget final : public engine::Component, public engine::AnimatorIKListener {
public:
    engine::Ref<engine::Transform> target;  ///< what the hand reaches for
    float weight = 1.0f;                    ///< 0 leaves the animated arm, 1 puts the hand on the target

    static void describe(engine::Fields<ReachForTarget>& f) {
        f.add("target", &ReachForTarget::target);
        f.add("weight", &ReachForTarget::weight);
    }

    void onAnimatorIK(int layer) override;

private:
    void started() override;
};

}  // namespace Tarvex::Runtime::DebugSystem
