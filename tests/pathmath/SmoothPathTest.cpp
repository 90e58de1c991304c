/*
 * Checks a smooth curve through waypoints: its points, tangents, rolls and lengths, and the search
 * for the point on it nearest to a given one. Positions along the curve count in waypoints, so 1.5
 * lies between the second and third. The search takes a start segment, a radius in segments (−1
 * for the whole path) and a number of samples per segment. Straight, S-shaped and hairpin fixtures
 * give it known answers or are compared with a dense brute-force scan. The last tests build their
 * own paths for loops, roll, too few points and bad input.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/path/SmoothPath.h"

namespace engine {
namespace {

// Compares axis by axis, so a failure shows which coordinate is off and by how much.
void expectNear(const Vec3& expected, const Vec3& actual, float tolerance = 1e-4f) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Builds waypoints from positions alone; the roll keeps its default, and a test that needs one
// sets it afterwards.
std::vector<PathWaypoint> points(std::initializer_list<Vec3> positions) {
    std::vector<PathWaypoint> out;
    for (const Vec3& p : positions) out.push_back(PathWaypoint{p});
    return out;
}

// The nearest distance to the curve by brute force, for checking the fast search against.
float bruteForceDistance(const SmoothPath& path, const Vec3& p) {
    float best = std::numeric_limits<float>::infinity();
    const int samples = 20000;
    // Both ends are included, so a nearest point at an end is found exactly. On the S path, with
    // positions 0 to 4, samples lie 0.0002 apart, roughly 1.4 mm, which keeps the scan's own error
    // below the 1e-3 tolerance of the tests.
    for (int i = 0; i <= samples; ++i) {
        const float pos = path.maxPos() * static_cast<float>(i) / samples;
        best = std::fmin(best, distance(path.evaluatePosition(pos), p));
    }
    return best;
}

// Four evenly spaced waypoints along +X, 10 m apart.
class StraightPath : public ::testing::Test {
protected:
    SmoothPath path{points({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}})};
};

TEST_F(StraightPath, ClosestPointIsTheProjection) {
    // Besides points off to the side there is one level with a waypoint (x 20), where two segments
    // share the answer, and one lying on the path itself (x 4.999).
    for (const Vec3& p : {Vec3{13, 5, 2}, Vec3{0.5f, -3, 0}, Vec3{27.25f, 0, -8}, Vec3{20, 1, 1}, Vec3{4.999f, 0, 0}}) {
        const float pos = path.findClosestPoint(p, 0, -1, 20);
        // Even spacing makes position and distance proportional: x 13 is 1.3, three tenths into
        // the second segment.
        EXPECT_NEAR(pos, p.x / 10.0f, 1e-4f) << "x " << p.x;
        expectNear(Vec3{p.x, 0, 0}, path.evaluatePosition(pos), 1e-3f);
    }
}

TEST_F(StraightPath, BeyondTheEndsClampsToTheEnds) {
    EXPECT_EQ(path.findClosestPoint(Vec3{-5, 1, 0}, 0, -1, 20), 0.0f);
    EXPECT_EQ(path.findClosestPoint(Vec3{40, -1, 2}, 0, -1, 20), path.maxPos());
    // Start 2 with radius 0 searches the last segment alone, and its far end is still reached
    // exactly.
    EXPECT_EQ(path.findClosestPoint(Vec3{40, 0, 0}, 2, 0, 20), 3.0f);
}

TEST_F(StraightPath, StartSegmentAndRadiusExtremesDoNotFail) {
    const Vec3 p{13, 2, 0};
    // Plain integer sums such as start plus radius would overflow with these values, so the search
    // has to limit them without computing such a sum.
    for (int start : {-1, INT_MIN, INT_MAX, 1000000}) {
        EXPECT_NEAR(path.findClosestPoint(p, start, -1, 20), 1.3f, 1e-4f) << start;
        for (int radius : {0, 1, INT_MAX}) {
            const float limited = path.findClosestPoint(p, start, radius, 20);
            // Only the range is checked, because with a limited radius the answer depends on the
            // segments the start leaves to search.
            EXPECT_GE(limited, path.minPos());
            EXPECT_LE(limited, path.maxPos());
        }
    }
    EXPECT_NEAR(path.findClosestPoint(p, INT_MAX, INT_MAX, 20), 1.3f, 1e-4f);
    // Start -1 with radius 1 still reaches segment 0; a huge start searches the last segment.
    EXPECT_NEAR(path.findClosestPoint(Vec3{5, 0, 0}, -1, 1, 20), 0.5f, 1e-4f);
    // The radius counts from the start as given, and only then is the range cut to the path. From
    // INT_MAX, two segments back is still past the end, so only segment 2 is searched and its near
    // end, 2.0, wins. Cutting the start to 2 first would reach segment 0 and give 0.5.
    EXPECT_EQ(path.findClosestPoint(Vec3{5, 0, 0}, INT_MAX, 2, 20), 2.0f);
}

TEST_F(StraightPath, PassesThroughEvenlyAtConstantSpeed) {
    for (int i = 0; i < 4; ++i) expectNear(Vec3{10.0f * i, 0, 0}, path.evaluatePosition(static_cast<float>(i)), 1e-5f);
    expectNear(Vec3{15, 0, 0}, path.evaluatePosition(1.5f));
    // The tangent is the change per unit of position, not a unit vector: one segment is 10 m, so
    // its length is 10.
    expectNear(Vec3{10, 0, 0}, path.evaluateTangent(0.2f));
    expectNear(Vec3{30, 0, 0}, path.evaluatePosition(99.0f));
    expectNear(Vec3{0, 0, 0}, path.evaluatePosition(-1.0f));
    EXPECT_NEAR(path.pathLength(), 30.0f, 1e-3f);
    EXPECT_NEAR(path.distanceAt(2.5f), 25.0f, 1e-3f);
    EXPECT_NEAR(path.positionAtDistance(15.0f), 1.5f, 1e-4f);
    EXPECT_EQ(path.positionAtDistance(100.0f), 3.0f);
}

TEST_F(StraightPath, SearchSamplingDoesNotDecideThePrecision) {
    for (int steps : {1, 3, 20, 0, -4}) {
        // A fresh capture each round, so a warning for one step count cannot be mistaken for one
        // about the next.
        log::Capture capture;
        EXPECT_NEAR(path.findClosestPoint(Vec3{13, 5, 2}, 0, -1, steps), 1.3f, 1e-4f) << steps;
        EXPECT_EQ(capture.contains("steps per segment", log::Level::warning), steps < 1);
    }
}

// An S through five points, each bend 5 m to the side.
class SPath : public ::testing::Test {
protected:
    SmoothPath path{points({{0, 0, 0}, {5, 0, 5}, {0, 0, 10}, {-5, 0, 15}, {0, 0, 20}})};
};

TEST_F(SPath, PointBesideTheMiddle) {
    for (const Vec3& p : {Vec3{2, 0, 10}, Vec3{-1.5f, 1, 10.5f}, Vec3{3, 0, 9}}) {
        const float pos = path.findClosestPoint(p, 0, -1, 20);
        EXPECT_GT(pos, 1.5f);
        EXPECT_LT(pos, 2.5f);
        const Vec3 onPath = path.evaluatePosition(pos);
        // Distances are compared rather than positions, so the check does not depend on which of
        // two equally near points is picked.
        EXPECT_NEAR(distance(onPath, p), bruteForceDistance(path, p), 1e-3f);
        // The nearest point sees p square to the direction of travel.
        EXPECT_NEAR(dot(normalized(p - onPath), normalized(path.evaluateTangent(pos))), 0.0f, 1e-3f);
    }
}

TEST_F(SPath, MatchesBruteForceAllAround) {
    // Five x values and eleven z values give 55 points on both sides and past both ends, raised 1
    // m so that none lies on the curve.
    for (float x = -8; x <= 8; x += 4) {
        for (float z = -3; z <= 23; z += 2.5f) {
            const Vec3 p{x, 1, z};
            const float pos = path.findClosestPoint(p, 0, -1, 20);
            EXPECT_NEAR(distance(path.evaluatePosition(pos), p), bruteForceDistance(path, p), 1e-3f) << x << ", " << z;
        }
    }
}

TEST_F(SPath, SmoothThroughTheWaypoints) {
    for (int i = 0; i < path.waypointCount(); ++i) {
        expectNear(path.waypoints()[static_cast<std::size_t>(i)].position, path.evaluatePosition(static_cast<float>(i)), 1e-5f);
    }
    // The tangents 0.001 before and after each inner waypoint must agree up to a little curvature.
    // Straight pieces would fail: at waypoint 1 the x part would jump from 5 to −5.
    for (float join : {1.0f, 2.0f, 3.0f}) {
        expectNear(path.evaluateTangent(join - 1e-3f), path.evaluateTangent(join + 1e-3f), 0.1f);
    }
}

// Out along +Z, round a bend and back along the other side 10 m away.
class HairpinPath : public ::testing::Test {
protected:
    SmoothPath path{points({{0, 0, 0}, {0, 0, 20}, {5, 0, 25}, {10, 0, 20}, {10, 0, 0}})};
};

TEST_F(HairpinPath, PlayerTurningAroundFindsTheEarlierStretch) {
    // On the way back the player was last seen in segment 3, then turns round and walks back
    // over to the outward leg.
    const Vec3 player{1, 0, 8};
    // With radius −1 the start segment does not hold the search back. The outward leg at x 0 is 1
    // m away and the return leg at x 10 is 9 m away, so the answer lies in segment 0.
    const float whole = path.findClosestPoint(player, 3, -1, 20);
    EXPECT_LT(whole, 1.0f);
    EXPECT_NEAR(distance(path.evaluatePosition(whole), player), bruteForceDistance(path, player), 1e-3f);
    // A search limited round segment 3 stays there.
    const float limited = path.findClosestPoint(player, 3, 0, 20);
    EXPECT_GE(limited, 3.0f);
}

TEST(SmoothPath, LoopedPathWrapsRound) {
    const SmoothPath loop(points({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}), true);
    // Four waypoints give four segments when looped, the last leading from waypoint 3 back to 0,
    // so 4 names the same place as 0.
    EXPECT_EQ(loop.maxPos(), 4.0f);
    expectNear(loop.evaluatePosition(0), loop.evaluatePosition(4));
    expectNear(loop.evaluatePosition(3.5f), loop.evaluatePosition(-0.5f));
    // Positions wrap by the loop's length in waypoints: 9.25 less two rounds of 4 is 1.25.
    expectNear(loop.evaluatePosition(1.25f), loop.evaluatePosition(9.25f));
    expectNear(loop.evaluateTangent(0.0f), loop.evaluateTangent(3.9999f), 0.05f);

    // Beside the closing segment (waypoint 3 back to 0), searched from segment 0 with radius 1.
    const Vec3 p{-1, 0, 5};
    // Starts wrap too: 0, 4, −4 and INT_MIN are multiples of 4 and mean segment 0, while INT_MAX
    // means segment 3. One segment back from 0 is 3, so each start reaches the closing segment.
    for (int start : {0, 4, -4, INT_MIN, INT_MAX}) {
        EXPECT_NEAR(loop.findClosestPoint(p, start, 1, 20), 3.5f, 0.05f) << start;
    }
    // A radius that covers the loop more than once searches it once.
    EXPECT_NEAR(loop.findClosestPoint(p, 1, INT_MAX, 20), 3.5f, 0.05f);
    EXPECT_NEAR(loop.findClosestPoint(p, 0, -1, 20), 3.5f, 0.05f);
    // Right on waypoint 0 the answer is 0, not 4.
    EXPECT_NEAR(loop.findClosestPoint(Vec3{0, 0, 0}, -1, -1, 20), 0.0f, 1e-4f);
    // A distance just past the full length starts the next round and comes out near 0, where an
    // open path would stay at its end.
    EXPECT_NEAR(loop.positionAtDistance(loop.pathLength() + 1e-3f), 0.0f, 1e-3f);
}

TEST(SmoothPath, OrientationFollowsTheTangentWithBlendedRoll) {
    std::vector<PathWaypoint> w = points({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    // Only the middle waypoint is rolled, so the roll climbs from 0 to 90 degrees over the first
    // segment and is 45 halfway.
    w[1].roll = 90.0f;
    const SmoothPath path(w);
    const Quat start = path.evaluateOrientation(0.0f);
    expectNear(Vec3::right(), start.forward());
    expectNear(Vec3::up(), start.up());
    const Quat half = path.evaluateOrientation(0.5f);
    expectNear(Vec3::right(), half.forward());
    // deltaAngle() takes the shorter way round, so an angle reported a full turn off still
    // compares as equal.
    EXPECT_NEAR(mathf::deltaAngle(45.0f, toEuler(half).z), 0.0f, 1e-2f);
    EXPECT_NEAR(mathf::deltaAngle(90.0f, toEuler(half).y), 0.0f, 1e-2f);
}

TEST(SmoothPath, EmptyAndSinglePoint) {
    const SmoothPath empty;
    EXPECT_EQ(empty.findClosestPoint(Vec3{1, 2, 3}, 0, -1, 20), 0.0f);
    EXPECT_EQ(empty.evaluatePosition(1.0f), Vec3{});
    EXPECT_EQ(empty.evaluateOrientation(1.0f), Quat::identity());
    EXPECT_EQ(empty.maxPos(), 0.0f);
    EXPECT_EQ(empty.pathLength(), 0.0f);

    const SmoothPath single(points({{4, 5, 6}}));
    EXPECT_EQ(single.findClosestPoint(Vec3{1, 2, 3}, -1, 3, 20), 0.0f);
    EXPECT_EQ(single.evaluatePosition(0.7f), (Vec3{4, 5, 6}));
    // One point gives no direction of travel, so the tangent is zero rather than not-a-number.
    EXPECT_EQ(single.evaluateTangent(0.7f), Vec3{});
}

TEST(SmoothPath, BadInputIsLoggedAndSurvived) {
    // Created before the path, because the bad waypoint is reported while the path is being built.
    log::Capture capture;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    SmoothPath path(points({{0, 0, 0}, {nan, 0, 0}, {10, 0, 0}}));
    EXPECT_TRUE(capture.contains("waypoint 1", log::Level::error));
    // Position 1.5 lies right beside the bad waypoint, where a not-a-number would spread into the
    // curve first.
    EXPECT_TRUE(std::isfinite(path.evaluatePosition(1.5f).x));
    EXPECT_EQ(path.findClosestPoint(Vec3{nan, 0, 0}, 0, -1, 20), 0.0f);
    EXPECT_TRUE(capture.contains("non-finite point", log::Level::warning));
    EXPECT_EQ(path.normalizePos(nan), 0.0f);
    path.setResolution(0);
    EXPECT_EQ(path.resolution(), 1);
    EXPECT_TRUE(capture.contains("resolution", log::Level::warning));
}

}  // namespace
}  // namespace engine
