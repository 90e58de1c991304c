#pragma once
// On an enemy's model, next to its animator: puts the right hand on the held pistol's grip by
// inverse kinematics on every IK pass, so the hand follows the pistol through its recoil; with
// nothing held the arm keeps its animated pose.

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorIKListener.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Tarvex::Runtime::CharacterSystem {

class Enemy;

class EnemyPistolHold : public engine::Component, public engine::AnimatorIKListener {
public:
    void onAnimatorIK(int layer) override;

protected:
    void created() override;

private:
    engine::Ref<engine::Animator> animator_;  ///< on this object, found at creation
    engine::Ref<Enemy> enemy_;                ///< on this object or above, found at creation
};

}  // namespace Tarvex::Runtime::CharacterSystem
