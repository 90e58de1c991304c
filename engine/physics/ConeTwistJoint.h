#pragma once
// A ball joint with a cone and a twist limit (Bullet's btConeTwistConstraint), for shoulders,
// hips, the spine and the neck. `axis` (the twist axis, usually along the bone) may swing away
// from its rest direction by up to `swing1Span` degrees about `swingAxis` and `swing2Span`
// degrees about the third axis (axis × swingAxis), an elliptic cone between the two, and the body
// may twist about it by up to `twistSpan` degrees either way. Spans are clamped to 0..180; below
// about 3 degrees a span locks its direction.

#include "engine/physics/Joint.h"

namespace engine {

class ConeTwistJoint final : public Joint {
public:
    Kind kind() const override { return Kind::ConeTwist; }
    /// The second axis in this object's local space (made perpendicular to `axis`).
    const Vec3& swingAxis() const { return swingAxis_; }
    void setSwingAxis(const Vec3& a) {
        swingAxis_ = a;
        settingsChanged();
    }
    float swing1Span() const { return swing1Span_; }
    float swing2Span() const { return swing2Span_; }
    float twistSpan() const { return twistSpan_; }
    void setSpans(float swing1, float swing2, float twist) {
        swing1Span_ = swing1;
        swing2Span_ = swing2;
        twistSpan_ = twist;
        settingsChanged();
    }

    static void describe(Fields<ConeTwistJoint>& f) {
        f.inherit<Joint>();
        f.add("swingAxis", &ConeTwistJoint::swingAxis_);
        f.add("swing1Span", &ConeTwistJoint::swing1Span_);
        f.add("swing2Span", &ConeTwistJoint::swing2Span_);
        f.add("twistSpan", &ConeTwistJoint::twistSpan_);
    }

private:
    Vec3 swingAxis_{0, 0, 1};   ///< local direction
    float swing1Span_ = 45.0f;  ///< degrees about swingAxis
    float swing2Span_ = 45.0f;  ///< degrees about axis × swingAxis
    float twistSpan_ = 20.0f;   ///< degrees either way about axis
};

}  // namespace engine
