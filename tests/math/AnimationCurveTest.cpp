/*
 * Checks a keyframed curve by sampling it and comparing with values worked out by hand. The
 * ready-made shapes come first, then tangents, then curves with no key or one key, and last the
 * ordering of keys. Outside its keys a curve holds the nearest end value, which several tests rely
 * on.
 */
#include <gtest/gtest.h>

#include "engine/math/AnimationCurve.h"

namespace engine {
namespace {

TEST(AnimationCurve, EaseInOutIsSmoothstepAndHoldsOutside) {
    const AnimationCurve curve = AnimationCurve::easeInOut(0, 0, 1, 1);
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
        EXPECT_NEAR(curve.evaluate(t), 3 * t * t - 2 * t * t * t, 1e-6f) << "t " << t;
    }
    EXPECT_EQ(curve.evaluate(-5.0f), 0.0f);
    EXPECT_EQ(curve.evaluate(7.0f), 1.0f);
}

TEST(AnimationCurve, EaseInOutOverAnyRange) {
    const AnimationCurve curve = AnimationCurve::easeInOut(2, 10, 6, 30);
    EXPECT_NEAR(curve.evaluate(4), 20.0f, 1e-5f);
    // Time 3 is a quarter of the way from 2 to 6, so smoothstep gives 3 * 0.0625 - 2 * 0.015625 =
    // 0.15625 and the value is 10 + 20 * 0.15625 = 13.125.
    EXPECT_NEAR(curve.evaluate(3), 10 + 20 * (3 * 0.0625f - 2 * 0.015625f), 1e-4f);
    EXPECT_EQ(curve.startTime(), 2.0f);
    EXPECT_EQ(curve.endTime(), 6.0f);
    EXPECT_EQ(curve.length(), 4.0f);
}

// Tangents are value per unit of time: over a segment two units long the slope the curve
// leaves and arrives with must still be the key's tangent.
TEST(AnimationCurve, TangentsAreSlopesPerUnitTime) {
    // The fourth field of the first key is the slope leaving it, and the third field of the second
    // key is the slope arriving there.
    const AnimationCurve curve({Keyframe{0, 0, 0, 2}, Keyframe{2, 1, -1, 0}});
    const float h = 1e-3f;
    EXPECT_NEAR((curve.evaluate(h) - curve.evaluate(0)) / h, 2.0f, 1e-2f);
    EXPECT_NEAR((curve.evaluate(2) - curve.evaluate(2 - h)) / h, -1.0f, 1e-2f);
    // Hermite at the middle: 0.5 * 1 + 0.125 * (2 * 2) + (-0.125) * (2 * -1).
    EXPECT_NEAR(curve.evaluate(1), 1.25f, 1e-5f);
}

TEST(AnimationCurve, LinearAndConstant) {
    const AnimationCurve line = AnimationCurve::linear(1, 2, 3, 6);
    for (float t : {1.0f, 1.5f, 2.0f, 2.9f}) EXPECT_NEAR(line.evaluate(t), 2 + 2 * (t - 1), 1e-5f);
    const AnimationCurve flat = AnimationCurve::constant(0, 5, 0.7f);
    EXPECT_FLOAT_EQ(flat.evaluate(2.5f), 0.7f);
    EXPECT_FLOAT_EQ(flat.evaluate(-1.0f), 0.7f);
}

TEST(AnimationCurve, EmptyAndSingleKey) {
    EXPECT_EQ(AnimationCurve().evaluate(3.0f), 0.0f);
    EXPECT_EQ(AnimationCurve().length(), 0.0f);
    const AnimationCurve one({Keyframe{4, 9}});
    EXPECT_EQ(one.evaluate(-100), 9.0f);
    EXPECT_EQ(one.evaluate(4), 9.0f);
    EXPECT_EQ(one.evaluate(100), 9.0f);
}

TEST(AnimationCurve, KeysKeptInTimeOrder) {
    AnimationCurve curve({Keyframe{2, 20}, Keyframe{0, 0}, Keyframe{1, 10}});
    ASSERT_EQ(curve.keyCount(), 3);
    EXPECT_EQ(curve.keys()[0].time, 0.0f);
    EXPECT_EQ(curve.keys()[2].time, 2.0f);
    EXPECT_EQ(curve.evaluate(1), 10.0f);
    // The returned index is the new key's sorted position: 1.5 falls after 0 and 1. Adding -1 then
    // shifts the others up and stretches the length to 2 - (-1) = 3.
    EXPECT_EQ(curve.addKey(1.5f, 15), 2);
    EXPECT_EQ(curve.addKey(-1, 5), 0);
    EXPECT_EQ(curve.evaluate(1.5f), 15.0f);
    EXPECT_EQ(curve.evaluate(-2), 5.0f);
    EXPECT_EQ(curve.length(), 3.0f);
}

}  // namespace
}  // namespace engine
