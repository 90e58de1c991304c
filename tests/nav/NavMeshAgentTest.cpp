// The agent in the small room: walking, stopping, remaining distance, the position and rotation
// switches, disabling, placing, destinations off the mesh and scaled time.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Quat.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "tests/nav/NavFixture.h"

using engine::Vec3;

namespace {

using NavMeshAgentTest = NavFixture;

// Measures across the floor only, so the small height difference between mesh and floor does not
// count. Tests that care about height check it on its own.
float horizontalDistance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The wall blocks the straight line from x −3 to x 3, so the agent has to pass one of its ends,
// beyond |z| 3. Height and wall are checked on each of the 400 frames, 8 s of walking, not just at
// the end.
TEST_F(NavMeshAgentTest, WalksAroundTheWallAndStopsWithinTheStoppingDistanceOnTheFloor) {
    room();
    engine::NavMeshAgent& a = agent("Enemy", {-3, 0, 0});
    a.setStoppingDistance(0.5f);
    const Vec3 goal{3, 0, 0};
    ASSERT_TRUE(a.setDestination(goal));
    // Guards the wall check in the loop: if the agent stayed on its own side, that check would not
    // run once and the test would prove nothing.
    bool sawWallEnd = false;
    for (int i = 0; i < 400; ++i) {
        frames(1);
        const Vec3 p = a.transform().position();
        sawWallEnd = sawWallEnd || std::fabs(p.x) < 0.3f;
        if (std::fabs(p.x) < 0.3f) {
            EXPECT_GT(std::fabs(p.z), 3.0f) << "walked through the wall";
        }
        // The mesh floats up to a cell height above the floor; the object stands on the floor.
        EXPECT_NEAR(p.y, 0.0f, 0.01f) << "frame " << i;
    }
    EXPECT_TRUE(sawWallEnd);
    EXPECT_LE(a.remainingDistance(), 0.5f);
    EXPECT_GT(a.remainingDistance(), 0.3f) << "stopped late, not at the stopping distance";
    // The straight line to the goal cannot be longer than the path left, at most 0.5 m here; the
    // other 0.05 m is tolerance.
    EXPECT_LT(horizontalDistance(a.transform().position(), goal), 0.55f);
    EXPECT_EQ(engine::lengthSquared(a.velocity()), 0.0f);
}

TEST_F(NavMeshAgentTest, WithoutAStoppingDistanceItArrivesAtARemainingDistanceOfZero) {
    room();
    engine::NavMeshAgent& a = agent("Enemy", {-3, 0, -4});
    ASSERT_TRUE(a.setDestination({-3, 0, -1}));
    // Four seconds for a 3 m walk leave time to brake and settle, since the last check wants
    // exactly zero and not a small rest.
    frames(200);
    EXPECT_LT(horizontalDistance(a.transform().position(), {-3, 0, -1}), 0.05f);
    EXPECT_EQ(a.remainingDistance(), 0.0f) << "a walk that waits for remaining <= stopping must end";
}

TEST_F(NavMeshAgentTest, RemainingDistanceIsTheWholePathAtOnceAndShrinksAsItWalks) {
    room();
    engine::NavMeshAgent& a = agent("Enemy", {-3, 0, 0});
    a.setStoppingDistance(0.5f);
    ASSERT_TRUE(a.setDestination({3, 0, 0}));
    // The same route measured by the mesh itself, as the yardstick. The dereference relies on a
    // path existing, which the accepted destination has just shown.
    const float path = *nav.pathLength({-3, 0, 0}, {3, 0, 0});
    // Read before a frame has run: the path must be there as soon as setDestination() returns.
    EXPECT_NEAR(a.remainingDistance(), path, 0.05f);
    frames(1);
    EXPECT_GT(a.remainingDistance(), 0.5f) << "the next frame must not see the agent as arrived";
    EXPECT_NEAR(a.remainingDistance(), path, 0.1f);
    frames(50);
    EXPECT_LT(a.remainingDistance(), path - 1.0f);
}

TEST_F(NavMeshAgentTest, WithPositionDrivingOffTheObjectStaysAndTurnsAlongThePath) {
    room();
    engine::NavMeshAgent& a = agent("Enemy", {-3, 0, -4});
    a.setUpdatePosition(false);
    // At 90 degrees a second the half turn takes 2 s, so it is just complete after the 25 and 75
    // frames below.
    a.setAngularSpeed(90);
    // Facing −z; the destination lies along +z.
    a.transform().setRotation(engine::Quat::fromEuler(0, 180, 0));
    const Vec3 start = a.transform().position();
    ASSERT_TRUE(a.setDestination({-3, 0, 4}));
    frames(25);  // half a second: 45 degrees
    const Vec3 forward = a.transform().rotation() * Vec3{0, 0, 1};
    // atan2(x, z) is the heading with 0 along +z, and 57.29578 turns radians into degrees.
    // Starting at 180, half a second at 90 degrees a second leaves 135. Turning the other way
    // would be as short but read −135, so the side is fixed too.
    EXPECT_NEAR(std::atan2(forward.x, forward.z) * 57.29578f, 135.0f, 3.0f) << "turns at the angular speed";
    frames(75);
    EXPECT_EQ(a.transform().position(), start);
    // The agent's own position is held with the object instead of running ahead along the path, so
    // switching driving back on causes no jump.
    EXPECT_NEAR(horizontalDistance(a.nextPosition(), start), 0.0f, 1e-3f);
    const Vec3 facing = a.transform().rotation() * Vec3{0, 0, 1};
    EXPECT_GT(facing.z, 0.99f);
    EXPECT_GT(a.remainingDistance(), 7.9f);
    // Put back to walking, it walks from where it was held.
    a.setUpdatePosition(true);
    frames(25);
    EXPECT_GT(a.transform().position().z, start.z + 0.5f);
}

TEST_F(NavMeshAgentTest, DisabledAgentHasNoVelocityAndEnablingPutsItBackOnTheMesh) {
    room();
    engine::NavMeshAgent& a = agent("Enemy", {-3, 0, -4});
    ASSERT_TRUE(a.setDestination({-3, 0, 4}));
    frames(10);
    EXPECT_GT(engine::length(a.velocity()), 0.5f);
    a.setEnabled(false);
    EXPECT_EQ(a.velocity(), (Vec3{0, 0, 0}));
    EXPECT_FALSE(a.isOnNavMesh());
    const Vec3 held = a.transform().position();
    frames(10);
    EXPECT_EQ(a.transform().position(), held);
    a.setEnabled(true);
    EXPECT_TRUE(a.isOnNavMesh());
    // Enabling places the agent but does not bring back the old destination; it has to be set
    // again.
    EXPECT_FALSE(a.hasPath());
}

struct PlacingCase {
    const char* name;
    Vec3 where;       ///< where the object is when the agent is enabled
    bool onMesh;      ///< expected
    Vec3 placedNear;  ///< expected object position (when placed)

    // GoogleTest finds this through the argument's type and prints the case name instead of raw
    // bytes.
    friend void PrintTo(const PlacingCase& c, std::ostream* os) { *os << c.name; }
};

class NavPlacingTest : public NavFixture, public ::testing::WithParamInterface<PlacingCase> {};

TEST_P(NavPlacingTest, EnablingSnapsToTheNearestPointOfTheMesh) {
    const PlacingCase& c = GetParam();
    room();
    // Listening starts before the agent exists, because a failed placing is logged while agent()
    // runs.
    engine::log::Capture log;
    engine::NavMeshAgent& a = agent("Enemy", c.where);
    EXPECT_EQ(a.isOnNavMesh(), c.onMesh);
    if (c.onMesh) {
        EXPECT_NEAR(horizontalDistance(a.transform().position(), c.placedNear), 0.0f, 0.15f);
        EXPECT_NEAR(a.transform().position().y, 0.0f, 0.01f);
    } else {
        EXPECT_TRUE(log.contains("Enemy (NavMeshAgent): no navigation mesh within", engine::log::Level::error));
        EXPECT_FALSE(a.setDestination({0, 0, 4}));
    }
}

// The mesh ends near z 4.6, so a start at z 7 is pulled back 2.4 m, and one inside the wall comes
// out at x −0.6. At {40, 0, 40} no mesh is in reach, so the expected position stays empty and is
// not read.
INSTANTIATE_TEST_SUITE_P(Cases, NavPlacingTest,
                         ::testing::Values(PlacingCase{"OnTheFloor", {-2, 0, 1}, true, {-2, 0, 1}},
                                           PlacingCase{"InTheAirAboveIt", {-2, 1.5f, 1}, true, {-2, 0, 1}},
                                           PlacingCase{"BeyondTheEdge", {-2, 0, 7}, true, {-2, 0, 4.6f}},
                                           PlacingCase{"InsideTheWall", {0, 0, 0}, true, {-0.6f, 0, 0}},
                                           PlacingCase{"FarAway", {40, 0, 40}, false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavMeshAgentTest, DestinationOffTheMeshGoesToTheNearestPointOrIsRefused) {
    room();
    engine::NavMeshAgent& a = agent("Enemy", {-3, 0, 0});
    ASSERT_TRUE(a.setDestination({-3, 0, 6}));  // past the floor's edge
    // The mesh ends short of z 6, so the destination moves back about 1.4 m. From z 0 that is a
    // straight walk, which gives the remaining distance the same number.
    EXPECT_NEAR(a.destination().z, 4.6f, 0.15f);
    EXPECT_NEAR(a.remainingDistance(), 4.6f, 0.15f);
    engine::log::Capture log;
    EXPECT_FALSE(a.setDestination({30, 0, 30}));
    EXPECT_TRUE(log.contains("Enemy (NavMeshAgent): destination", engine::log::Level::error));
    EXPECT_NEAR(a.destination().z, 4.6f, 0.15f) << "a refused destination keeps the old path";
}

TEST_F(NavMeshAgentTest, HalfTheTimeScaleWalksHalfTheDistance) {
    room();
    engine::NavMeshAgent& a = agent("Enemy", {-3, 0, -4});
    a.setSpeed(2);
    // One 0.02 s frame at this rate could add 20 m/s, so 2 m/s is reached at once and both
    // measured stretches run at constant speed.
    a.setAcceleration(1000);
    ASSERT_TRUE(a.setDestination({-3, 0, 4}));
    frames(5);  // up to speed
    float z = a.transform().position().z;
    frames(25);
    const float full = a.transform().position().z - z;
    runtime.time().setTimeScale(0.5f);
    z = a.transform().position().z;
    frames(25);
    const float half = a.transform().position().z - z;
    // 25 frames of 0.02 s at 2 m/s make 1 m, and at half the time scale 0.5 m. Under 2 m of the 8
    // m route is walked, so slowing down near the goal plays no part.
    EXPECT_NEAR(full, 1.0f, 0.05f);
    EXPECT_NEAR(half, 0.5f * full, 0.03f);
}

TEST_F(NavMeshAgentTest, AgentCarriesItsKinematicBodyAlong) {
    room();
    engine::NavMeshAgent& a = agent("Enemy", {-3, 0, -4});
    auto& body = a.object().addComponent<engine::Rigidbody>();
    body.setKinematic(true);
    a.object().addComponent<engine::CapsuleCollider>().setCenter({0, 1, 0});
    ASSERT_TRUE(a.setDestination({-3, 0, 4}));
    frames(100);
    const Vec3 p = a.transform().position();
    ASSERT_GT(p.z, 0.0f);
    // A ray across the room at chest height meets the capsule where the agent stands now.
    auto hit = engine::Physics::raycast({-3, 1, p.z - 3}, {0, 0, 1}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &a.object());
    // The ray starts 3 m behind the agent and meets the near side of the capsule, 0.5 m before its
    // centre. A body left behind at z −4 would lie behind the ray's origin and be missed.
    EXPECT_NEAR(hit->point.z, p.z - 0.5f, 0.1f);
}

TEST_F(NavMeshAgentTest, WarpMovesTheAgentAndItsObjectAndKeepsTheDestination) {
    room();
    engine::NavMeshAgent& a = agent("Enemy", {-3, 0, -4});
    ASSERT_TRUE(a.setDestination({-3, 0, 4}));
    ASSERT_TRUE(a.warp({-3, 0, 2}));
    EXPECT_NEAR(a.transform().position().z, 2.0f, 0.05f);
    // No frame has run since the warp, so the 2 m from z 2 to z 4 must be measured from the new
    // place at once.
    EXPECT_NEAR(a.remainingDistance(), 2.0f, 0.1f);
}

}  // namespace

TEST_F(NavMeshAgentTest, ChasingATargetSetEveryStepKeepsClearOfTheWallAndCatchesUp) {
    // An enemy chasing the player sets its destination at every physics step; it still steers
    // round the wall it walks along (its walls are gathered as it goes), and reaches the target.
    room();
    engine::NavMeshAgent& a = agent("Enemy", {-3, 0, -1});
    a.setStoppingDistance(0.5f);
    for (int i = 0; i < 300; ++i) {
        const float t = static_cast<float>(i) * kFrame;
        // The target climbs from z −2 at 1 m/s, reaches z 2 after 4 s (frame 200) and stands there
        // for the last 100 frames, so the agent can close in.
        const Vec3 target{2.0f, 0, -2.0f + std::min(t, 4.0f)};  // walks up the far side, then waits
        ASSERT_TRUE(a.setDestination(target));
        frames(1);
        const Vec3 p = a.transform().position();
        // The wall is beside the agent only between z −3 and 3; past its ends, crossing x 0 is the
        // way round.
        if (std::fabs(p.z) < 3.0f) {
            EXPECT_GT(std::fabs(p.x), 0.55f) << "frame " << i << ": into the wall at z " << p.z;
        }
        EXPECT_NEAR(p.y, 0.0f, 0.01f) << "frame " << i;
    }
    EXPECT_LT(horizontalDistance(a.transform().position(), {2, 0, 2}), 0.6f);
}
