/*
 * Checks the scalar helpers: angles in degrees, interpolation, wrapping, stepping, rounding to int
 * and float comparison. Most cases sit on a boundary, such as exactly half a turn, a zero-width
 * range or a value too large for int. The angle cases fix the wrapping convention that
 * interpolation of angles follows.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

TEST(Mathf, DeltaAngleWrapsIntoHalfOpenRange) {
    struct Case {
        float a, b, expected;
    };
    // The result is b minus a brought into the range above -180 up to and including 180. Half a
    // turn therefore reads +180 whichever way it is given, while 181 becomes -179.
    const Case cases[] = {
        {10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {180, 0, 180}, {0, -180, 180},
        {0, 540, 180},  {720, 30, 30}, {-90, 90, 180}, {45, 45, 0},  {0, 181, -179},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(mathf::deltaAngle(c.a, c.b), c.expected, 1e-4f) << c.a << " -> " << c.b;
    }
}

TEST(Mathf, LerpAngleTurnsTheShortWayRound) {
    // The result is not wrapped: the short way from 350 to 10 is +20, so halfway is 360 rather
    // than 0.
    EXPECT_NEAR(mathf::lerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(mathf::lerpAngle(10, 350, 0.5f), 0.0f, 1e-4f);
    EXPECT_NEAR(mathf::lerpAngle(350, 10, 2.0f), 370.0f, 1e-4f);  // t clamped to 1
    EXPECT_NEAR(mathf::lerpAngle(350, 10, -1.0f), 350.0f, 1e-4f);
    EXPECT_NEAR(mathf::lerpAngle(0, 90, 0.5f), 45.0f, 1e-4f);
}

TEST(Mathf, LerpClampsAndInverseLerp) {
    EXPECT_EQ(mathf::lerp(0, 10, 1.5f), 10.0f);
    EXPECT_EQ(mathf::lerp(0, 10, -0.5f), 0.0f);
    EXPECT_EQ(mathf::lerpUnclamped(0, 10, 1.5f), 15.0f);
    EXPECT_EQ(mathf::inverseLerp(10, 20, 15), 0.5f);
    EXPECT_EQ(mathf::inverseLerp(10, 20, 30), 1.0f);
    // A range of zero width gives 0 instead of dividing by zero.
    EXPECT_EQ(mathf::inverseLerp(5, 5, 7), 0.0f);
}

TEST(Mathf, RepeatAndMoveTowards) {
    EXPECT_NEAR(mathf::repeat(370, 360), 10.0f, 1e-4f);
    // Negative input wraps upward into the range, unlike std::fmod, which would keep the sign and
    // give -10.
    EXPECT_NEAR(mathf::repeat(-10, 360), 350.0f, 1e-4f);
    EXPECT_EQ(mathf::repeat(3, 0), 0.0f);
    EXPECT_EQ(mathf::moveTowards(0, 10, 3), 3.0f);
    EXPECT_EQ(mathf::moveTowards(0, -10, 3), -3.0f);
    // The step stops at the target instead of overshooting to 12.
    EXPECT_EQ(mathf::moveTowards(9, 10, 3), 10.0f);
}

TEST(Mathf, Rounding) {
    // Ties go to the even neighbour, so 2.5 rounds down and 3.5 rounds up.
    EXPECT_EQ(mathf::roundToInt(2.5f), 2);
    EXPECT_EQ(mathf::roundToInt(3.5f), 4);
    EXPECT_EQ(mathf::roundToInt(-2.5f), -2);
    EXPECT_EQ(mathf::roundToInt(2.6f), 3);
    EXPECT_EQ(mathf::ceilToInt(1.2f), 2);
    EXPECT_EQ(mathf::floorToInt(-1.2f), -2);
    // Converting an out-of-range float to int is undefined in C++, so the helpers saturate at the
    // int limits and turn NaN into 0.
    EXPECT_EQ(mathf::floorToInt(1e20f), INT_MAX);
    EXPECT_EQ(mathf::ceilToInt(-1e20f), INT_MIN);
    EXPECT_EQ(mathf::roundToInt(std::nanf("")), 0);
}

TEST(Mathf, SignAndApproximately) {
    EXPECT_EQ(mathf::sign(-3), -1.0f);
    EXPECT_EQ(mathf::sign(0), 1.0f);
    EXPECT_TRUE(mathf::approximately(0.1f + 0.2f, 0.3f));
    // The tolerance scales with magnitude: a gap of 0.5 passes at a million, yet 0.001 fails at 1.
    EXPECT_TRUE(mathf::approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(mathf::approximately(1.0f, 1.001f));
}

}  // namespace
}  // namespace engine
