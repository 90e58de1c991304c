#pragma once
// Implemented by components that set an animator's inverse-kinematics goals: on each layer
// with the IK flag, after that layer's pose is on the bones and before the arm is solved, the
// animator calls onAnimatorIK(layer index) on every enabled component of its own object that
// implements this, in component order.

namespace engine {

class AnimatorIKListener {
public:
    virtual ~AnimatorIKListener() = default;
    virtual void onAnimatorIK(int layer) = 0;
};

}  // namespace engine
