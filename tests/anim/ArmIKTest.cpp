// The IK pass on the rig's right arm: the listener's call with the layer index, then the
// two-bone solve toward the goal it sets.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "AnimRig.h"
#include "engine/anim/AnimatorIKListener.h"
#include "engine/core/Log.h"

namespace animtest {
namespace {

using engine::Animator;
using engine::IKGoal;

// The rig's right shoulder in the world; the upper arm is 0.3 m, the forearm 0.25 m.
const Vec3 kShoulder{0.2f, 1.5f, 0.0f};
constexpr float kUpper = 0.3f;
constexpr float kLower = 0.25f;

/// Sets the right hand's goal in each IK pass and notes the layers it was called for.
class Reacher : public engine::Component, public engine::AnimatorIKListener {
public:
    void onAnimatorIK(int layer) override {
        layers.push_back(layer);
        Animator& a = *getComponent<Animator>();
        a.setIKPosition(IKGoal::rightHand, goal);
        a.setIKRotation(IKGoal::rightHand, goalRotation);
        a.setIKPositionWeight(IKGoal::rightHand, positionWeight);
        a.setIKRotationWeight(IKGoal::rightHand, rotationWeight);
    }

    Vec3 goal;                        ///< world
    Quat goalRotation;                ///< world
    float positionWeight = 1.0f;      ///< 0..1
    float rotationWeight = 1.0f;      ///< 0..1
    std::vector<int> layers;          ///< one entry per call
};

class ArmIK : public AnimRig {
protected:
    ArmIK() {
        // A base layer without IK, and an arm layer that holds the arm rolled and bent, with IK.
        auto c = std::make_shared<engine::AnimatorController>();
        engine::AnimatorLayer base;
        base.states = {state("Stand", hipsAt("Stand", 0, 1))};
        engine::AnimatorLayer arm;
        arm.ikPass = true;
        arm.states = {state("Hold", clip("Hold", {turns("UpperArm.R", {0, 1}, {Quat::angleAxis(30, Vec3::forward()), Quat::angleAxis(30, Vec3::forward())}),
                                                  turns("LowerArm.R", {0, 1}, {Quat::angleAxis(-40, Vec3::up()), Quat::angleAxis(-40, Vec3::up())})}))};
        c->layers = {base, arm};
        c->loaded();
        spawn([&](engine::SceneObject& o) {
            reacher = &o.addComponent<Reacher>();
            o.addComponent<Animator>().controller = c;
        });
        animator = rig->getComponent<Animator>();
    }

    Vec3 elbow() const { return bone("LowerArm.R").position(); }
    Vec3 hand() const { return bone("Hand.R").position(); }
    void expectLengthsKept() const {
        EXPECT_NEAR(distance(bone("UpperArm.R").position(), elbow()), kUpper, 1e-4f);
        EXPECT_NEAR(distance(elbow(), hand()), kLower, 1e-4f);
    }

    Reacher* reacher = nullptr;
    Animator* animator = nullptr;
};

void expectNear(const Vec3& got, const Vec3& want, float tolerance) {
    EXPECT_LE(distance(got, want), tolerance) << "got (" << got.x << ", " << got.y << ", " << got.z << "), want (" << want.x << ", "
                                              << want.y << ", " << want.z << ")";
}

TEST_F(ArmIK, ReachesReachableGoalsWithinAMillimetre) {
    const Quat rotation = Quat::fromEuler(10, 70, -20);
    for (const Vec3& goal : {Vec3{0.2f, 1.5f, 0.4f}, Vec3{0.6f, 1.2f, 0.1f}, Vec3{0.25f, 1.45f, 0.05f}, Vec3{-0.1f, 1.7f, 0.3f}}) {
        SCOPED_TRACE(goal.x + goal.y * 10 + goal.z * 100);
        reacher->goal = goal;
        reacher->goalRotation = rotation;
        reacher->layers.clear();
        frame(0.02f);
        expectNear(hand(), goal, 1e-3f);
        EXPECT_LT(engine::angle(bone("Hand.R").rotation(), rotation), 0.1f);
        expectLengthsKept();
        EXPECT_EQ(reacher->layers, (std::vector<int>{1}));  // only the IK layer, by its index
    }
}

TEST_F(ArmIK, StretchesStraightTowardAnUnreachableGoal) {
    reacher->goal = {0.2f, 1.5f, 3.0f};
    frame(0.02f);
    const Vec3 toward = normalized(reacher->goal - kShoulder);
    expectNear(elbow(), kShoulder + toward * kUpper, 1e-4f);
    expectNear(hand(), kShoulder + toward * (kUpper + kLower), 1e-4f);
}

TEST_F(ArmIK, StaysFiniteWithTheGoalOnTheShoulder) {
    const auto expectFinite = [this] {
        for (const char* name : {"UpperArm.R", "LowerArm.R", "Hand.R"}) {
            const Vec3 p = bone(name).position();
            const Quat q = bone(name).rotation();
            for (float f : {p.x, p.y, p.z, q.x, q.y, q.z, q.w}) EXPECT_TRUE(std::isfinite(f)) << name;
        }
    };
    reacher->goal = kShoulder;
    frame(0.02f);
    expectFinite();
    expectLengthsKept();
    EXPECT_LE(distance(hand(), kShoulder), kUpper - kLower + 1e-4f);  // folded as far as it goes

    // A goal that is no number at all (a destroyed anchor's garbage, say) is left out, once said.
    engine::log::Capture log;
    reacher->goal = {NAN, 1, 0};
    reacher->goalRotation = Quat{NAN, 0, 0, 1};
    frame(0.02f);
    frame(0.02f);
    expectFinite();
    EXPECT_EQ(log.count(engine::log::Level::error), 1);
    EXPECT_TRUE(log.contains("Enemy (Animator): the right hand's IK goal is not a finite number"));
}

TEST_F(ArmIK, WeightsZeroLeaveTheAnimatedPose) {
    reacher->positionWeight = 0.0f;
    reacher->rotationWeight = 0.0f;
    reacher->goal = {0.2f, 1.5f, 0.4f};
    frame(0.02f);
    const Vec3 animated = hand();
    const Quat animatedRotation = bone("Hand.R").rotation();
    EXPECT_GT(distance(animated, reacher->goal), 0.1f);

    reacher->positionWeight = 1.0f;
    reacher->rotationWeight = 1.0f;
    frame(0.02f);
    expectNear(hand(), reacher->goal, 1e-3f);

    reacher->positionWeight = 0.0f;
    reacher->rotationWeight = 0.0f;
    frame(0.02f);
    expectNear(hand(), animated, 1e-5f);
    EXPECT_LT(engine::angle(bone("Hand.R").rotation(), animatedRotation), 0.01f);
}

TEST_F(ArmIK, TheElbowBendsTowardTheHint) {
    reacher->goal = {0.2f, 1.5f, 0.4f};
    for (float side : {-1.0f, 1.0f}) {
        animator->setIKHintPosition(engine::IKHint::rightElbow, kShoulder + Vec3{0, side, 0.2f});
        animator->setIKHintPositionWeight(engine::IKHint::rightElbow, 1.0f);
        frame(0.02f);
        expectNear(hand(), reacher->goal, 1e-3f);
        EXPECT_GT((elbow().y - kShoulder.y) * side, 0.1f) << "side " << side;
    }
}

}  // namespace
}  // namespace animtest
