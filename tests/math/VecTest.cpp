/*
 * Checks the arithmetic, cross products, normalising, projection, clamping, interpolation,
 * distances, angles and conversions of the engine's vector types, mostly on Vec3 with a few Vec2
 * and Vec4 cases. Each test builds its own literals and shares no state with the others, so they
 * can run in any order. Results that may round are compared with a tolerance, the others exactly.
 */
#include <gtest/gtest.h>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/math/Vec4.h"

namespace engine {
namespace {

void expectNear(const Vec3& expected, const Vec3& actual, float tolerance = 1e-5f) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

TEST(Vec3, ArithmeticAndComparison) {
    Vec3 v{1, 2, 3};
    v += Vec3{1, 1, 1};
    v *= 2.0f;
    EXPECT_EQ(v, (Vec3{4, 6, 8}));
    EXPECT_EQ(2.0f * Vec3(1, 2, 3), Vec3(1, 2, 3) * 2.0f);
    EXPECT_EQ(-Vec3(1, -2, 3), Vec3(-1, 2, -3));
    EXPECT_EQ(Vec3(4, 6, 8) / 2.0f, Vec3(2, 3, 4));
    EXPECT_EQ(scale(Vec3{1, 2, 3}, Vec3{4, 5, 6}), (Vec3{4, 10, 18}));
    EXPECT_NE(Vec3::up(), Vec3::down());
    EXPECT_EQ(Vec3{}, Vec3::zero());
}

TEST(Vec3, LeftHandedAxes) {
    // The three cases form one cycle, and swapping the operands of a cross product negates it, so
    // they pin the sign as well as the axis.
    EXPECT_EQ(cross(Vec3::right(), Vec3::up()), Vec3::forward());
    EXPECT_EQ(cross(Vec3::up(), Vec3::forward()), Vec3::right());
    EXPECT_EQ(cross(Vec3::forward(), Vec3::right()), Vec3::up());
}

TEST(Vec3, ZeroDirectionStaysZero) {
    EXPECT_EQ(normalized(Vec3{}), Vec3{});
    // A length of 1e-6 counts as no direction at all; plain division would give (1, 0, 0).
    EXPECT_EQ(normalized(Vec3{1e-6f, 0, 0}), Vec3{});
    expectNear(Vec3{0.6f, 0, 0.8f}, normalized(Vec3{3, 0, 4}));
    EXPECT_EQ(normalized(Vec2{}), Vec2{});
    EXPECT_EQ(normalized(Vec4{}), Vec4{});
}

TEST(Vec3, ProjectOnPlane) {
    // The normal need not be of unit length: the dot product 10 over the squared length 25 is 0.4,
    // and 0.4 * 5 removes exactly the y of 2.
    expectNear(Vec3{1, 0, 3}, projectOnPlane(Vec3{1, 2, 3}, Vec3{0, 5, 0}));
    EXPECT_EQ(projectOnPlane(Vec3{1, 2, 3}, Vec3{}), (Vec3{1, 2, 3}));
    EXPECT_EQ(horizontal(Vec3{1, 2, 3}), (Vec3{1, 0, 3}));
}

TEST(Vec3, ClampLength) {
    expectNear(Vec3{0, 0, 2}, clampLength(Vec3{0, 0, 10}, 2.0f));
    EXPECT_EQ(clampLength(Vec3{0, 1, 0}, 2.0f), (Vec3{0, 1, 0}));
    EXPECT_EQ(clampLength(Vec2{3, 4}, 10.0f), (Vec2{3, 4}));
}

TEST(Vec3, LerpAndMoveTowards) {
    EXPECT_EQ(lerp(Vec3{0, 0, 0}, Vec3{10, 0, 0}, 1.5f), (Vec3{10, 0, 0}));
    EXPECT_EQ(lerp(Vec3{0, 0, 0}, Vec3{10, 0, 0}, -1.0f), (Vec3{0, 0, 0}));
    EXPECT_EQ(lerpUnclamped(Vec3{0, 0, 0}, Vec3{10, 0, 0}, 1.5f), (Vec3{15, 0, 0}));
    EXPECT_EQ(moveTowards(Vec3{0, 0, 0}, Vec3{0, 0, 10}, 3.0f), (Vec3{0, 0, 3}));
    // The target is nearer than the step of 3, so the move ends on it and does not overshoot.
    EXPECT_EQ(moveTowards(Vec3{0, 0, 0}, Vec3{0, 0, 1}, 3.0f), (Vec3{0, 0, 1}));
}

TEST(Vec3, DistancesAndAngles) {
    EXPECT_FLOAT_EQ(distance(Vec3{1, 1, 1}, Vec3{4, 5, 1}), 5.0f);
    EXPECT_FLOAT_EQ(distanceSquared(Vec3{1, 1, 1}, Vec3{4, 5, 1}), 25.0f);
    EXPECT_NEAR(angleBetween(Vec3::forward(), Vec3::right()), 90.0f, 1e-4f);
    EXPECT_NEAR(angleBetween(Vec3::forward(), Vec3{0, 0, -3}), 180.0f, 1e-4f);
    EXPECT_NEAR(angleBetween(Vec3::forward(), Vec3{1, 0, 1}), 45.0f, 1e-4f);
    EXPECT_EQ(angleBetween(Vec3{}, Vec3::up()), 0.0f);
}

TEST(Vec3, Conversions) {
    EXPECT_EQ(toVec3(Vec2{1, 2}), (Vec3{1, 2, 0}));
    EXPECT_EQ(toVec3(Vec2{1, 2}, 5), (Vec3{1, 2, 5}));
    EXPECT_EQ(toVec2(Vec3{1, 2, 3}), (Vec2{1, 2}));
    EXPECT_EQ(toVec4(Vec3{1, 2, 3}, 1), (Vec4{1, 2, 3, 1}));
    EXPECT_EQ(toVec3(Vec4{1, 2, 3, 4}), (Vec3{1, 2, 3}));
}

}  // namespace
}  // namespace engine
