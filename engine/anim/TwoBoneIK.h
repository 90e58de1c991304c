#pragma once
// The two-bone solver of the animator's arm: turns a shoulder and an elbow so that the hand
// reaches a goal, in world space, from the chain's animated pose.
//
// The bend plane goes through the shoulder, the goal and a pole: the animated elbow, moved
// toward the hint point by the hint weight. Where that plane is undefined (the pole on the line
// from the shoulder to the goal, a straight arm with no hint) the fallback bend direction is
// used, and past that any direction across the line. A goal out of reach leaves the arm straight
// and pointing at it; a goal closer than the two bones allow (on the shoulder, say) folds the
// arm as far as it goes, in the direction the hand had. The bones keep their lengths.
//
// The goal position is blended from the animated hand by the position weight, and the hand's
// rotation toward the goal rotation by the rotation weight (weights clamped to 0..1). A goal,
// rotation or hint that is not a finite number is left out as if its weight were 0, and a chain
// that is not finite is returned as it is.

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

/// A chain's world pose: the three joints and their rotations.
struct TwoBoneChain {
    Vec3 upper;          ///< shoulder position
    Vec3 lower;          ///< elbow position
    Vec3 end;            ///< hand position
    Quat upperRotation;  ///< shoulder world rotation
    Quat lowerRotation;  ///< elbow world rotation
    Quat endRotation;    ///< hand world rotation
};

/// Where the hand should go.
struct TwoBoneGoal {
    Vec3 position;               ///< world
    Quat rotation;               ///< world, for the hand
    float positionWeight = 0.0f; ///< 0: the animated hand, 1: the goal
    float rotationWeight = 0.0f; ///< 0: the animated hand's rotation, 1: the goal's
    Vec3 hint;                   ///< world point the elbow should bend toward
    float hintWeight = 0.0f;     ///< 0: bend as animated, 1: toward the hint
    Vec3 fallbackBend{0.0f, -1.0f, 0.0f};  ///< world direction for the elbow when nothing else says
};

/// The solved world rotations, for the shoulder, then the elbow, then the hand.
struct TwoBoneResult {
    Quat upperRotation;  ///< shoulder
    Quat lowerRotation;  ///< elbow
    Quat endRotation;    ///< hand
};

/// Solves the chain for the goal (see the header comment). A chain with a bone shorter than
/// 0.1 mm is returned as it is.
TwoBoneResult solveTwoBone(const TwoBoneChain& chain, const TwoBoneGoal& goal);

}  // namespace engine
