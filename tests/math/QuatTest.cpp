/*
 * Checks rotations mainly by what they do to vectors and by the angle between two results, since a
 * quaternion and its negation are the same rotation. It first pins down the axis directions and
 * the order of composition, and the later tests build on both. Then come inverse and normalizing,
 * conversion to and from Euler angles, look rotations and spherical interpolation. Inputs with no
 * unique answer, such as a zero vector or a view straight up, are tested for the fallback they
 * give.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"

namespace engine {
namespace {

void expectNear(const Vec3& expected, const Vec3& actual, float tolerance = 1e-4f) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Same rotation (q and -q included), to within a few thousandths of a degree.
void expectSameRotation(const Quat& expected, const Quat& actual, float degrees = 5e-3f) {
    EXPECT_LT(angle(expected, actual), degrees) << "expected (" << expected.x << ", " << expected.y << ", "
                                                << expected.z << ", " << expected.w << ") got (" << actual.x << ", "
                                                << actual.y << ", " << actual.z << ", " << actual.w << ")";
}

// Compares through the wrapped difference, so 359.999 and 0.001 count as close although their
// plain difference is almost a full turn.
void expectSameAngle(float expected, float actual, float tolerance = 2e-3f) {
    EXPECT_NEAR(mathf::deltaAngle(expected, actual), 0.0f, tolerance) << expected << " vs " << actual;
}

TEST(Quat, AxesFollowTheLeftHandedFrame) {
    // A positive turn about up takes forward to right, and a positive pitch tips forward downward.
    // Changing either sign would mirror the Euler and look rotation results below.
    expectNear(Vec3::right(), Quat::angleAxis(90, Vec3::up()) * Vec3::forward());
    expectNear(Vec3::down(), Quat::angleAxis(90, Vec3::right()) * Vec3::forward());
    expectNear(Vec3::right(), Quat::fromEuler(0, 90, 0) * Vec3::forward());
    expectNear(Vec3::down(), Quat::fromEuler(90, 0, 0).forward());
    expectNear(Vec3::left(), Quat::fromEuler(0, 0, 90).up());
}

TEST(Quat, ComposesRightToLeft) {
    const Quat yaw = Quat::angleAxis(90, Vec3::up());
    const Quat pitch = Quat::angleAxis(90, Vec3::right());
    // Pitch first (forward -> down), then yaw leaves down alone.
    expectNear(Vec3::down(), (yaw * pitch) * Vec3::forward());
    // Yaw first (forward -> right), then pitching about right leaves it.
    expectNear(Vec3::right(), (pitch * yaw) * Vec3::forward());
    // Euler angles apply roll first, then pitch, then yaw, so as a product yaw stands leftmost.
    expectSameRotation(yaw * pitch * Quat::angleAxis(30, Vec3::forward()), Quat::fromEuler(90, 90, 30));
}

TEST(Quat, InverseUndoes) {
    const Quat q = Quat::fromEuler(20, 130, -40);
    expectSameRotation(Quat::identity(), q * inverse(q));
    expectNear(Vec3{1, 2, 3}, inverse(q) * (q * Vec3{1, 2, 3}));
    expectSameRotation(Quat::identity(), Quat{0, 0, 0, 2} * inverse(Quat{0, 0, 0, 2}));
}

TEST(Quat, ZeroQuaternionNormalizesToIdentityWithAWarning) {
    log::Capture capture;
    // A zero quaternion has no direction to scale to unit length, so identity is the fallback and
    // a warning is logged.
    EXPECT_EQ(normalized(Quat{0, 0, 0, 0}), Quat::identity());
    EXPECT_TRUE(capture.contains("zero", log::Level::warning));
    const Quat n = normalized(Quat{0, 0, 0, 3});
    EXPECT_FLOAT_EQ(n.w, 1.0f);
}

// Rotations read back as Euler angles, and the heading replaced: pitch and roll must stay.
TEST(Quat, EulerRoundTripKeepsPitchAndRollWhenTheHeadingChanges) {
    // Every pitch here stays within 85 degrees of level. At 90 heading and roll merge, and the
    // angles could not be read back one by one. Headings and rolls may lie outside 0 to 360, as
    // the comparison wraps.
    const Vec3 rotations[] = {
        {0, 0, 0},     {30, 0, 0},    {0, 45, 0},    {0, 0, 60},    {30, 45, 60},   {-30, 200, 10},
        {80, 300, -70}, {-85, 10, 170}, {15, -120, 350}, {45, 90, 90}, {60, 359, 1}, {-1, 181, 270},
    };
    const float headings[] = {0, 90, 179.5f, 270, 359};
    for (const Vec3& r : rotations) {
        const Quat q = Quat::fromEuler(r);
        const Vec3 e = toEuler(q);
        // Angles read back are at least 0 and below 360, so a pitch of -30 comes out as 330.
        for (float angleValue : {e.x, e.y, e.z}) {
            EXPECT_GE(angleValue, 0.0f);
            EXPECT_LT(angleValue, 360.0f);
        }
        expectSameAngle(r.x, e.x);
        expectSameAngle(r.y, e.y);
        expectSameAngle(r.z, e.z);
        expectSameRotation(q, Quat::fromEuler(e));

        for (float heading : headings) {
            // Only the heading is swapped. Pitch and roll are the values just read back, which is
            // how a caller would turn an object without tilting it.
            const Vec3 changed{e.x, heading, e.z};
            const Quat turned = Quat::fromEuler(changed);
            const Vec3 back = toEuler(turned);
            expectSameAngle(e.x, back.x);
            expectSameAngle(heading, back.y);
            expectSameAngle(e.z, back.z);
            // Physically the same pose turned about world up.
            expectSameRotation(Quat::angleAxis(heading - e.y, Vec3::up()) * q, turned);
            // A turn about world up cannot change how high a direction points, so the y parts of
            // forward and up must match those before the turn.
            EXPECT_NEAR(q.forward().y, turned.forward().y, 1e-4f);
            EXPECT_NEAR(q.up().y, turned.up().y, 1e-4f);
        }
    }
}

TEST(Quat, ToEulerWrapsIntoPositiveDegrees) {
    expectNear(Vec3{350, 340, 330}, toEuler(Quat::fromEuler(-10, -20, -30)), 2e-3f);
    expectNear(Vec3{0, 0, 0}, toEuler(Quat::identity()), 0.0f);
}

TEST(Quat, ToEulerStraightDownOrUpPutsTheTurnIntoTheHeading) {
    // At a pitch of 90 roll turns about the vertical axis too, against the heading, so only their
    // difference counts: 30 and 20 read back as heading 10, roll 0. Looking straight up they add
    // instead, giving heading 50.
    const Quat down = Quat::fromEuler(90, 30, 20);
    const Vec3 e = toEuler(down);
    expectSameAngle(90, e.x);
    expectSameAngle(0, e.z);
    expectSameRotation(down, Quat::fromEuler(e));
    const Quat up = Quat::fromEuler(-90, 30, 20);
    const Vec3 u = toEuler(up);
    expectSameAngle(270, u.x);
    expectSameAngle(0, u.z);
    expectSameRotation(up, Quat::fromEuler(u));
}

TEST(Quat, LookRotation) {
    // The direction lies midway between forward and right, hence a heading of 45. It need not have
    // unit length.
    const Quat diagonal = Quat::lookRotation(Vec3{1, 0, 1});
    expectNear(normalized(Vec3{1, 0, 1}), diagonal.forward());
    expectNear(Vec3::up(), diagonal.up());
    expectSameAngle(45, toEuler(diagonal).y);

    const Quat downward = Quat::lookRotation(Vec3{0, -1, 1});
    expectSameAngle(45, toEuler(downward).x);  // +x looks down

    // This up is already at right angles to forward, so it survives apart from being scaled to
    // unit length, which gives a strongly rolled pose.
    const Quat sideways = Quat::lookRotation(Vec3{0, 0, 5}, Vec3{1, 0.2f, 0});
    expectNear(Vec3::forward(), sideways.forward());
    expectNear(normalized(Vec3{1, 0.2f, 0}), sideways.up());

    // Up only has to be roughly up: it is straightened against forward.
    const Quat leaning = Quat::lookRotation(Vec3{0, 0, 1}, Vec3{0, 1, -1});
    // Removing the part of (0, 1, -1) that lies along forward leaves (0, 1, 0), so the leaning
    // hint has no effect on the result.
    expectNear(Vec3::up(), leaning.up());
}

TEST(Quat, LookRotationDegenerateInputs) {
    // A zero direction says nothing about where to look, so the result is identity.
    EXPECT_EQ(Quat::lookRotation(Vec3{}), Quat::identity());
    // Here forward is parallel to up, so their cross product is zero and gives no right axis. The
    // test asks only for a unit quaternion that faces the right way and leaves the roll open.
    for (const Vec3& forward : {Vec3::up(), Vec3{0, -3, 0}}) {
        const Quat q = Quat::lookRotation(forward, Vec3::up());
        EXPECT_NEAR(dot(q, q), 1.0f, 1e-5f);
        expectNear(normalized(forward), q.forward());
    }
    const Quat noUp = Quat::lookRotation(Vec3{1, 0, 0}, Vec3{});
    expectNear(Vec3::right(), noUp.forward());
    // Straight back turns about up.
    expectNear(Vec3::up(), Quat::lookRotation(Vec3::back()).up());
}

TEST(Quat, SlerpClampsUnclampedExtrapolates) {
    const Quat a = Quat::identity();
    const Quat b = Quat::angleAxis(90, Vec3::up());
    expectSameRotation(Quat::angleAxis(45, Vec3::up()), slerp(a, b, 0.5f));
    expectSameRotation(b, slerp(a, b, 2.0f));
    expectSameRotation(a, slerp(a, b, -1.0f));
    // Without clamping, a factor of 2 carries the 90 degree turn on to 180, and -0.5 goes 45
    // degrees the other way. The clamped form above stops at its end points.
    expectSameRotation(Quat::angleAxis(180, Vec3::up()), slerpUnclamped(a, b, 2.0f));
    expectSameRotation(Quat::angleAxis(-45, Vec3::up()), slerpUnclamped(a, b, -0.5f));
}

TEST(Quat, SlerpTakesTheShortestWay) {
    const Quat a = Quat::identity();
    const Quat b = Quat::angleAxis(90, Vec3::up());
    const Quat flipped{-b.x, -b.y, -b.z, -b.w};  // the same rotation, other hemisphere
    expectSameRotation(Quat::angleAxis(45, Vec3::up()), slerp(a, flipped, 0.5f));
    // A turn of 270 is the same as -90, so halfway along the short path is -45, not 135.
    expectSameRotation(Quat::angleAxis(-45, Vec3::up()), slerp(a, Quat::angleAxis(270, Vec3::up()), 0.5f));
    // The sign is sorted out before extrapolating too: 1.5 times the 90 degree turn is 135.
    expectSameRotation(Quat::angleAxis(135, Vec3::up()), slerpUnclamped(a, flipped, 1.5f));
}

TEST(Quat, AngleBetweenRotations) {
    const Quat b = Quat::angleAxis(90, Vec3::up());
    EXPECT_NEAR(angle(Quat::identity(), b), 90.0f, 1e-3f);
    EXPECT_NEAR(angle(b, Quat{-b.x, -b.y, -b.z, -b.w}), 0.0f, 1e-3f);
    // For so small an angle the dot product differs from 1 by about 4e-9, which a float cannot
    // hold. An arccosine of that rounded value would give 0 and miss the tolerance.
    EXPECT_NEAR(angle(Quat::identity(), Quat::angleAxis(0.01f, Vec3::right())), 0.01f, 1e-4f);
}

}  // namespace
}  // namespace engine
