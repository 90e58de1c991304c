#pragma once
// A hinge (Bullet's btHingeConstraint): this body turns about `axis` through `anchor` relative to
// the connected body, between `lowAngle` and `highAngle` degrees from the rest pose (positive as
// Quat::angleAxis turns about `axis`). Limits with low above high are logged and swapped.

#include "engine/physics/Joint.h"

namespace engine {

class HingeJoint final : public Joint {
public:
    Kind kind() const override { return Kind::Hinge; }
    float lowAngle() const { return lowAngle_; }
    float highAngle() const { return highAngle_; }
    /// Degrees either side of the rest pose, each in −180..180.
    void setLimits(float low, float high) {
        lowAngle_ = low;
        highAngle_ = high;
        settingsChanged();
    }

    static void describe(Fields<HingeJoint>& f) {
        f.inherit<Joint>();
        f.add("lowAngle", &HingeJoint::lowAngle_);
        f.add("highAngle", &HingeJoint::highAngle_);
    }

private:
    float lowAngle_ = -45.0f;  ///< degrees
    float highAngle_ = 45.0f;  ///< degrees
};

}  // namespace engine
