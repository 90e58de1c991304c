// The walking capsule: standing, ramps, ledges, falling off, hits and pushes, triggers and
// contacts it raises, queries against it; the triangle-mesh collider; pushes at a point; the
// colliders the built-in shapes come with.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Contact.h"
#include "engine/physics/ControllerHit.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Primitives.h"

using engine::CharacterController;
using engine::CollisionFlags;
using engine::Vec3;
using engine::horizontal;
using engine::length;
using engine::normalized;
using engine::projectOnPlane;
namespace Physics = engine::Physics;

namespace {

// The capsule rests this far above whatever it stands on, so the tests expect feet at surface
// height plus the skin, not at the surface.
constexpr float kSkin = 0.02f;   ///< the controller's default skin width
constexpr float kSpeed = 5.0f;   ///< walking speed of the tests, m/s
// Over one 0.02 s step this asks for 0.2 m down. Walking down a 30° ramp at 4.33 m/s horizontally
// needs only 0.05 m a step, so the capsule stays on the ground.
constexpr float kStick = -10.0f; ///< the game's downward speed while grounded, m/s

/// Writes what the controller's object hears into a shared log; optionally pushes loose bodies
/// the way the game's player does.
class Listener final : public engine::Component {
public:
    // Keeps a reference, so the log has to outlive the events. Several listeners can share one
    // log, which then shows the order of events across objects.
    explicit Listener(std::vector<std::string>& log) : log_(log) {}

    void triggerEntered(engine::Collider& other) override { note("enter", other.object().name()); }
    void triggerExited(engine::Collider& other) override { note("exit", other.object().name()); }
    void contactBegan(const engine::Contact& c) override { note("contact", c.otherObject->name()); }
    void controllerHit(const engine::ControllerHit& hit) override {
        hits.push_back(hit);
        // Reads the flag at the moment of the call; reading it after move() has returned would not
        // show whether the hit came from inside.
        heardInsideMove.push_back(*moving);
        auto* cc = hit.controller;
        // Leaves alone what has no body or a kinematic one, and does not push while the controller
        // reports ground contact and nothing else. The comparison is with Below alone, so touching
        // a side as well as the ground still pushes.
        if (!push || !hit.body || hit.body->isKinematic() || cc->collisionFlags() == CollisionFlags::Below) return;
        // At 5 m/s the impulse is 0.5 N·s, worth 2.5 m/s to the 0.2 kg crate of the push test.
        // Applied at the point of the hit, it can also turn the body.
        hit.body->addForceAtPosition(cc->velocity() * 0.1f, hit.point, engine::ForceMode::Impulse);
    }

    bool push = false;                       ///< push bodies met, as the game does
    // Points at a constant false until a test connects it, so controllerHit() can read through it
    // in tests that do not care.
    const bool* moving = &kNotMoving;        ///< set by the test while move() runs
    std::vector<engine::ControllerHit> hits; ///< every hit heard
    std::vector<bool> heardInsideMove;       ///< per hit: whether move() was running

private:
    static constexpr bool kNotMoving = false;
    // Entries read as hearer, event, other object, for instance "Zone enter Player".
    void note(const char* what, const std::string& other) { log_.push_back(object().name() + " " + what + " " + other); }
    std::vector<std::string>& log_;  ///< shared with the test
};

// Drives a controller by hand: player() creates it, settle() brings it to the ground and walk()
// makes single moves. A move does not advance the physics world, so tests with bodies or triggers
// call steps() in between.
class ControllerTest : public PhysicsFixture {
protected:
    // Settings go in through the constructor, so a derived fixture can change them before the base
    // is set up.
    explicit ControllerTest(engine::ProjectSettings settings = {}) : PhysicsFixture(std::move(settings)) {
        runtime.time().setInPhysicsStep(true);  // deltaTime() reads the fixed step
    }

    /// A capsule of radius 0.5 and height 2 whose bottom rests a skin above `feet`.
    CharacterController& player(const Vec3& feet) {
        // The object sits at the capsule's centre, 1 m above its bottom, so the centre goes 1 m
        // plus the skin above the feet.
        engine::SceneObject& o = object("Player", feet + Vec3{0, 1.0f + kSkin, 0});
        o.setTag("Player");
        return o.addComponent<CharacterController>();
    }
    // Takes half the height of 2 m off the centre. A capsule standing on ground at y 0 therefore
    // reads 0.02.
    static float feetOf(const CharacterController& cc) { return cc.transform().position().y - 1.0f; }

    /// One move the way the game's first-person walk makes it: the walking velocity, then a small
    /// push down while grounded, or falling under gravity.
    CollisionFlags walk(CharacterController& cc, const Vec3& velocity) {
        // On the ground the speed is set afresh to the constant push; in the air each step adds
        // 9.81 × 0.02, about 0.2 m/s. The first airborne step after a ledge thus starts from −10
        // m/s and not from rest.
        fall_ = cc.isGrounded() ? kStick : fall_ - 9.81f * kStep;
        moving_ = true;
        // move() takes a displacement, hence the step time. The vertical part of the given
        // velocity is added to the fall speed.
        const CollisionFlags f = cc.move((horizontal(velocity) + Vec3{0, velocity.y + fall_, 0}) * kStep);
        moving_ = false;
        return f;
    }
    /// Falls or stands until grounded (at most a few seconds).
    void settle(CharacterController& cc) {
        for (int i = 0; i < 200 && !cc.isGrounded(); ++i) walk(cc, Vec3::zero());
        // A fatal assertion leaves only this helper; the calling test goes on after it.
        ASSERT_TRUE(cc.isGrounded());
    }

    bool moving_ = false;  ///< true while walk() is inside move()
    float fall_ = 0.0f;    ///< vertical speed while airborne
};

/// Rotations read as the smallest angle from none, degrees.
float tilt(float eulerDegrees) {
    // Adding a full turn first brings small negative angles into 0 to 360: −10 becomes 350, and
    // the smaller of 350 and 10 is 10.
    const float a = std::fmod(eulerDegrees + 360.0f, 360.0f);
    return std::min(a, 360.0f - a);
}

TEST_F(ControllerTest, FallsOntoFlatGroundAndStaysOnTop) {
    floor();
    CharacterController& cc = player({0, 3, 0});
    // 60 moves are 1.2 s, while a fall of 3 m takes about 0.8 s, so the capsule also stands for a
    // while.
    for (int i = 0; i < 60; ++i) walk(cc, Vec3::zero());
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_EQ(cc.collisionFlags(), CollisionFlags::Below);
    EXPECT_NEAR(feetOf(cc), kSkin, 0.005f);
    for (int i = 0; i < 100; ++i) {
        walk(cc, {kSpeed, 0, 0});
        ASSERT_TRUE(cc.isGrounded()) << "move " << i;
    }
    EXPECT_NEAR(feetOf(cc), kSkin, 0.005f);
    // 100 moves of 0.1 m are 10 m; the ground must not cost speed.
    EXPECT_NEAR(cc.transform().position().x, kSpeed * 100 * kStep, 0.01f);
    // The vertical part is included in this length, so velocity() has to report the motion
    // achieved: the push of 10 m/s into the floor must not show in it.
    EXPECT_NEAR(length(cc.velocity()), kSpeed, 0.01f);
}

struct RampCase {
    const char* name;       ///< which way the capsule walks
    float heading;          ///< degrees around world up from uphill
    // Speed is measured along the slope, so straight up or down a 30° ramp the horizontal part is
    // cos 30° = 0.866. Walking across it stays level and keeps all of it.
    float horizontalShare;  ///< expected horizontal speed ÷ walking speed

    friend void PrintTo(const RampCase& c, std::ostream* os) { *os << c.name; }
};

class RampTest : public ControllerTest, public ::testing::WithParamInterface<RampCase> {};

TEST_P(RampTest, WalkingOnAThirtyDegreeRampKeepsTheProjectedSpeed) {
    // A long slab tilted 30° about Z.
    engine::SceneObject& ramp = object("Ramp", {0, 0, 0});
    ramp.transform().setEulerAngles({0, 0, 30});
    box(ramp, {40, 1, 12});
    const Vec3 normal = ramp.transform().up();
    // The normal of a tilted face leans downhill, so its horizontal part reversed points uphill.
    const Vec3 uphill = normalized(-horizontal(normal));
    const Vec3 heading = engine::Quat::angleAxis(GetParam().heading, Vec3::up()) * uphill;

    // Half the slab's thickness along the normal reaches the top face; the extra metre lets the
    // capsule start clear of the slope and drop onto it.
    CharacterController& cc = player(normal * 0.5f + Vec3{0, 1.0f, 0});
    settle(cc);
    // The game's walk: the input direction projected onto the ground and normalised.
    const Vec3 velocity = normalized(projectOnPlane(heading, normal)) * kSpeed;
    const Vec3 before = cc.transform().position();
    constexpr int kMoves = 25;
    for (int i = 0; i < kMoves; ++i) {
        // Only the horizontal part is handed over, 4.33 m/s going up or down. The height has to
        // come from the controller following the ramp, against the downward push of walk().
        walk(cc, horizontal(velocity));
        ASSERT_TRUE(cc.isGrounded()) << "move " << i;
        // Each move may be 5% off, the average over the whole walk below only 2%, so a single
        // uneven move passes but a steady loss does not.
        ASSERT_NEAR(length(horizontal(cc.velocity())), GetParam().horizontalShare * kSpeed, 0.05f * kSpeed) << "move " << i;
    }
    const float achieved = length(horizontal(cc.transform().position() - before)) / (kMoves * kStep);
    EXPECT_NEAR(achieved, GetParam().horizontalShare * kSpeed, 0.02f * kSpeed);
}

INSTANTIATE_TEST_SUITE_P(Directions, RampTest,
                         ::testing::Values(RampCase{"Up", 0.0f, 0.866f}, RampCase{"Down", 180.0f, 0.866f},
                                           RampCase{"Across", 90.0f, 1.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerTest, SlopeSteeperThanTheLimitIsAWall) {
    floor();
    // A slab 4 m long whose top face rises at 60° towards +X from the floor at x = 2.
    engine::SceneObject& slope = object("Slope", {0, 0, 0});
    slope.transform().setEulerAngles({0, 0, 60});
    // Picks the turn that makes the slab rise towards +X, whichever way positive angles go.
    if (slope.transform().right().y < 0) slope.transform().setEulerAngles({0, 0, -60});
    const engine::Transform& t = slope.transform();
    // Two metres along its length and half its thickness down from {2, 0, 0} is the slab's centre,
    // which puts the lower edge of the top face exactly on that point.
    slope.transform().setPosition(Vec3{2, 0, 0} + t.right() * 2.0f - t.up() * 0.1f);
    // The face has to lean towards the capsule coming from −X, or it would meet the slab's
    // underside.
    ASSERT_LT(t.up().x, 0.0f);
    box(slope, {4, 0.2f, 6});
    CharacterController& cc = player({0, 0, 0});
    cc.setSlopeLimit(45);
    settle(cc);
    bool sides = false;
    // walk() stands on the left of the ||, so it runs on each pass. With sides first, the moves
    // would stop at the first side contact.
    for (int i = 0; i < 100; ++i) sides = has(walk(cc, {kSpeed, 0, 0}), CollisionFlags::Sides) || sides;
    EXPECT_TRUE(sides);
    // The capsule may ride up the foot of the slope a little, by up to 0.3 m, but must not climb
    // it: 100 free moves would have taken it 10 m.
    EXPECT_LT(feetOf(cc), 0.3f + kSkin);
    EXPECT_LT(cc.transform().position().x, 2.0f);
}

// The heights lie on both sides of the 0.3 m step offset, with 0.28 m just below it.
struct LedgeCase {
    const char* name;  ///< for the test name
    float height;      ///< of the ledge, metres
    bool climbed;      ///< expected: the capsule ends on top

    friend void PrintTo(const LedgeCase& c, std::ostream* os) { *os << c.name; }
};

class LedgeTest : public ControllerTest, public ::testing::WithParamInterface<LedgeCase> {};

TEST_P(LedgeTest, LedgesUpToTheStepOffsetAreClimbed) {
    floor();
    const float h = GetParam().height;
    // Centred at half its height, the ledge stands on the floor with its top at h.
    box(object("Ledge", {3.5f, h * 0.5f, 0}), {3, h, 6});  // from x = 2 to 5
    CharacterController& cc = player({0, 0, 0});
    // The expected results only hold for this default, so a changed default is reported here and
    // not as a puzzling climb.
    ASSERT_FLOAT_EQ(cc.stepOffset(), 0.3f);
    settle(cc);
    bool sides = false;
    // 30 moves of 0.1 m carry the capsule from x 0 to about 3 if nothing stops it: onto the ledge,
    // but not off its far side at 5.
    for (int i = 0; i < 30; ++i) sides = has(walk(cc, {kSpeed, 0, 0}), CollisionFlags::Sides) || sides;
    const float x = cc.transform().position().x;
    if (GetParam().climbed) {
        EXPECT_GT(x, 2.5f);
        EXPECT_NEAR(feetOf(cc), h + kSkin, 0.01f);
        EXPECT_TRUE(cc.isGrounded());
    } else {
        EXPECT_TRUE(sides);
        // With radius 0.5 and the skin, a capsule stopped by the face at x 2 has its centre near
        // 1.48.
        EXPECT_LT(x, 1.6f);
        EXPECT_NEAR(feetOf(cc), kSkin, 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, LedgeTest,
                         ::testing::Values(LedgeCase{"kerb15cm", 0.15f, true}, LedgeCase{"step28cm", 0.28f, true},
                                           LedgeCase{"ledge40cm", 0.4f, false}, LedgeCase{"ledge60cm", 0.6f, false},
                                           LedgeCase{"wall150cm", 1.5f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerTest, WalkingOffALedgeFalls) {
    // The top is at y 0 and there is no floor under the block, so nothing catches the capsule past
    // the edge.
    box(object("Block", {0, -0.5f, 0}), {2, 1, 2});
    CharacterController& cc = player({0, 0, 0});
    settle(cc);
    for (int i = 0; i < 20; ++i) walk(cc, {kSpeed, 0, 0});  // 2 m: past the edge at x = 1
    EXPECT_FALSE(cc.isGrounded());
    EXPECT_LT(feetOf(cc), -0.2f);
    EXPECT_LT(cc.velocity().y, -1.0f);
    // Falling must not cost horizontal speed: nearly the full 2 m are covered.
    EXPECT_GT(cc.transform().position().x, 1.9f);
}

struct PushCase {
    bool kinematic;  ///< the box is a kinematic body
    bool moves;      ///< expected: pushing moves it

    friend void PrintTo(const PushCase& c, std::ostream* os) { *os << (c.kinematic ? "kinematic box" : "loose box"); }
};

class PushTest : public ControllerTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(PushTest, HitsAreHeardInsideMoveAndOnlyLooseBodiesArePushed) {
    std::vector<std::string> log;
    floor();
    engine::SceneObject& crate = object("Crate", {2, 0.5f, 0});
    box(crate, {1, 1, 1});
    auto& body = crate.addComponent<engine::Rigidbody>();
    // Light enough for the listener's small impulses to move it clearly.
    body.setMass(0.2f);
    body.setKinematic(GetParam().kinematic);
    // Done before the start is noted, so that settling is not counted as being pushed.
    steps(10);  // the crate settles
    const Vec3 start = crate.transform().position();

    CharacterController& cc = player({0, 0, 0});
    auto& listener = cc.object().addComponent<Listener>(log);
    listener.push = true;
    // Links the listener to the flag walk() raises around move().
    listener.moving = &moving_;
    settle(cc);
    // The hit gives the crate an impulse inside move(); the step after it lets the crate move on
    // before the next push.
    for (int i = 0; i < 40; ++i) {
        walk(cc, {kSpeed, 0, 0});
        steps(1);
    }
    // Needed because the check of each element below also holds for an empty list.
    ASSERT_FALSE(listener.hits.empty());
    EXPECT_THAT(listener.heardInsideMove, ::testing::Each(true));
    bool heardCrate = false;
    for (const auto& hit : listener.hits) {
        EXPECT_EQ(hit.controller, &cc);
        // Hits on the floor are in the list as well and have no crate or sideways normal to
        // compare.
        if (hit.object != &crate) continue;
        heardCrate = true;
        EXPECT_EQ(hit.body, &body);
        EXPECT_EQ(hit.collider, crate.getComponent<engine::BoxCollider>());
        // The normal points from the crate back to the capsule, which comes from −X.
        EXPECT_NEAR(hit.normal.x, -1.0f, 0.05f);
        EXPECT_NEAR(length(hit.moveDirection), 1.0f, 1e-4f);
        EXPECT_GT(hit.moveDirection.x, 0.0f);
    }
    EXPECT_TRUE(heardCrate);
    const float pushed = crate.transform().position().x - start.x;
    if (GetParam().moves) {
        EXPECT_GT(pushed, 0.5f);
    } else {
        EXPECT_NEAR(pushed, 0.0f, 1e-4f);
        // The crate's near face is at x 1.5; less the radius of 0.5, the capsule's centre cannot
        // get past 1.0.
        EXPECT_LT(cc.transform().position().x, 1.0f + kSkin + 0.01f);  // blocked by the crate
    }
}

INSTANTIATE_TEST_SUITE_P(Bodies, PushTest, ::testing::Values(PushCase{false, true}, PushCase{true, false}),
                         [](const auto& info) { return std::string(info.param.kinematic ? "Kinematic" : "Loose"); });

// The capsule drops 0.5 m onto the crate's top at y 1. settle() ends with the landing, so the last
// hit heard is the one with the crate, its normal pointing up.
TEST_F(ControllerTest, StandingOnABodyIsAHit) {
    floor();
    engine::SceneObject& crate = object("Crate", {0, 0.5f, 0});
    box(crate, {2, 1, 2});
    crate.addComponent<engine::Rigidbody>().setKinematic(true);
    std::vector<std::string> log;
    CharacterController& cc = player({0, 1.5f, 0});
    auto& listener = cc.object().addComponent<Listener>(log);
    settle(cc);
    ASSERT_FALSE(listener.hits.empty());
    EXPECT_EQ(listener.hits.back().object, &crate);
    EXPECT_NEAR(listener.hits.back().normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(feetOf(cc), 1.0f + kSkin, 0.005f);
}

TEST_F(ControllerTest, TriggerVolumesHearTheCapsuleOncePerEntry) {
    std::vector<std::string> log;
    floor();
    engine::SceneObject& zone = object("Zone", {3, 1, 0});
    box(zone, {1, 2, 4}).setTrigger(true);
    zone.addComponent<Listener>(log);
    CharacterController& cc = player({0, 0, 0});
    cc.object().addComponent<Listener>(log);
    settle(cc);
    // One step follows each move, so the overlap is looked at all along the way and not just where
    // the walk ends.
    auto walkFor = [&](float vx, int moves) {
        for (int i = 0; i < moves; ++i) {
            walk(cc, {vx, 0, 0});
            steps(1);
        }
    };
    walkFor(kSpeed, 72);  // through the zone (x 2.5 to 3.5) to x = 7.2
    // Both objects carry a listener, so each passage gives a pair of entries. The 20 or so steps
    // spent inside must add none, and the zone is told first.
    EXPECT_EQ(log, (std::vector<std::string>{"Zone enter Player", "Player enter Zone", "Zone exit Player", "Player exit Zone"}));
    log.clear();
    // Four metres back from x 7.2 end at 3.2, still inside the zone, so entering is heard again
    // and no exit follows.
    walkFor(-kSpeed, 40);  // back into it
    EXPECT_THAT(log, ::testing::ElementsAre("Zone enter Player", "Player enter Zone"));
}

TEST_F(ControllerTest, BodiesLandingOnTheCapsuleRaiseContactsOnBothSides) {
    std::vector<std::string> log;
    floor();
    CharacterController& cc = player({0, 0, 0});
    cc.object().addComponent<Listener>(log);
    settle(cc);
    engine::SceneObject& ball = object("Ball", {0, 4, 0});
    ball.addComponent<engine::SphereCollider>().setRadius(0.25f);
    ball.addComponent<engine::Rigidbody>();
    ball.addComponent<Listener>(log);
    // Stops at the first contact. The ball's underside falls about 1.7 m to the capsule's top,
    // some 30 steps, well within the 60 allowed.
    for (int i = 0; i < 60 && log.empty(); ++i) steps(1);
    // Both sides must hear the same contact within one step, but which comes first is left open.
    EXPECT_THAT(log, ::testing::UnorderedElementsAre("Ball contact Player", "Player contact Ball"));
    // It lands on the capsule's top (2.02 m) rather than passing into it.
    EXPECT_GT(ball.transform().position().y, 2.0f);
    // The landing must not press the capsule into the floor.
    EXPECT_NEAR(feetOf(cc), kSkin, 0.005f);
}

TEST_F(ControllerTest, RaysSeeTheCapsuleFromOutsideOnly) {
    CharacterController& cc = player({0, 0, 0});
    box(object("Wall", {0, 1.5f, 5}), {4, 4, 1});
    // This ray starts within the capsule and has to ignore it, so that a look or shot from the
    // player's own position reaches the wall.
    auto inside = Physics::raycast({0, 1.6f, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside->object->name(), "Wall");

    auto outside = Physics::raycast({0, 1, -5}, {0, 0, 1}, 100);
    ASSERT_TRUE(outside);
    EXPECT_EQ(outside->collider, &cc);
    // A controller has no Rigidbody, so code handling hits must expect null here.
    EXPECT_EQ(outside->body, nullptr);
    EXPECT_TRUE(outside->object->compareTag("Player"));
    // From z −5 to the capsule's near side at z −0.5.
    EXPECT_NEAR(outside->distance, 4.5f, 5e-3f);
    auto sweep = Physics::sphereCast({0, 1, -5}, 0.2f, {0, 0, 1}, 100);
    ASSERT_TRUE(sweep);
    EXPECT_EQ(sweep->collider, &cc);

    // Moved by other code: the query follows the transform after the next step.
    cc.transform().setPosition({3, 1, 0});
    steps(1);
    // Nothing may stay at the old place: the ray now passes through it to the wall.
    EXPECT_EQ(Physics::raycast({0, 1, -5}, {0, 0, 1}, 100)->object->name(), "Wall");
    EXPECT_EQ(Physics::raycast({3, 1, -5}, {0, 0, 1}, 100)->collider, &cc);
}

TEST_F(ControllerTest, DisabledCapsuleIsOutOfTheWorldAndDoesNotMove) {
    floor();
    CharacterController& cc = player({0, 0, 0});
    cc.setEnabled(false);
    // Opened after disabling, so it hears only what follows: a move while disabled is refused
    // without a message.
    engine::log::Capture capture;
    EXPECT_EQ(cc.move({1, 0, 0}), CollisionFlags::None);
    EXPECT_NEAR(cc.transform().position().x, 0.0f, 1e-6f);
    EXPECT_FALSE(Physics::raycast({0, 1, -5}, {0, 0, 1}, 100));
    EXPECT_TRUE(capture.entries().empty());
}

TEST_F(ControllerTest, CapsuleStartingInsideGeometryIsPushedOut) {
    floor();
    CharacterController& cc = player({0, -0.3f, 0});  // sunk 0.3 m into the floor
    walk(cc, Vec3::zero());
    // A single move must bring the feet out of the floor; the skin distance may follow while
    // settling.
    EXPECT_GT(feetOf(cc), -0.001f);
    settle(cc);
    EXPECT_NEAR(feetOf(cc), kSkin, 0.01f);
}

/// Layer 8 does not meet the default layer.
class SeparatedLayersTest : public ControllerTest {
protected:
    // Static because it is called to build the base class's argument, before the fixture exists.
    static engine::ProjectSettings separated() {
        engine::ProjectSettings s;
        // Each layer has a row of bits, one per other layer. The pair is cleared in both rows, so
        // the answer is the same whichever layer is asked first.
        s.collisionMatrix[0] &= ~(1u << 8);
        s.collisionMatrix[8] &= ~1u;
        return s;
    }
    SeparatedLayersTest() : ControllerTest(separated()) {}
};

TEST_F(SeparatedLayersTest, GeometryOfALayerTheCapsuleDoesNotMeetLetsItThrough) {
    engine::SceneObject& ghostFloor = floor();
    ghostFloor.setLayer(8);
    box(object("Floor2", {0, -3.5f, 0}), {20, 1, 20});  // top at y = −3
    CharacterController& cc = player({0, 0, 0});
    // 100 moves are 2 s; falling 3 m through the upper floor to the lower one takes about 0.8 s.
    for (int i = 0; i < 100; ++i) walk(cc, Vec3::zero());
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(feetOf(cc), -3.0f + kSkin, 0.005f);
}

// ---- the triangle mesh collider ----

/// A square of two triangles, `half` metres from the centre each way, at y = 0.
std::shared_ptr<engine::Mesh> square(float half) {
    auto m = std::make_shared<engine::Mesh>();
    m->name = "Square";
    m->vertices = {{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}};
    // The corners are ordered so that both triangles face up (the cross product of their edges
    // points along +Y). They share the diagonal from corner 0 to corner 2.
    m->submeshes = {{0, 2, 1, 0, 3, 2}};
    return m;
}

TEST_F(ControllerTest, MeshFloorIsHitByRaysAndCarriesTheCapsule) {
    engine::SceneObject& ground = object("Ground", {0, 0, 0});
    // Doubles the square's half size of 5 to 10 m, so a hit at x 8 and a miss at x 11 show that
    // the scale is applied.
    ground.transform().setLocalScale({2, 1, 2});
    ground.addComponent<engine::MeshCollider>().setMesh(square(5));
    auto hit = Physics::raycast({8, 5, -8}, {0, -1, 0}, 100);  // inside only because of the scale
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &ground);
    EXPECT_NEAR(hit->distance, 5.0f, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
    EXPECT_FALSE(Physics::raycast({11, 5, 0}, {0, -1, 0}, 100));

    CharacterController& cc = player({0, 2, 0});
    settle(cc);
    EXPECT_NEAR(feetOf(cc), kSkin, 0.005f);
    // Going diagonally from the centre follows x = z, the edge the two triangles share, and the
    // capsule must not catch on it.
    for (int i = 0; i < 30; ++i) walk(cc, {kSpeed, 0, kSpeed});
    EXPECT_TRUE(cc.isGrounded());
    EXPECT_NEAR(feetOf(cc), kSkin, 0.005f);

    // A dynamic box lands on it.
    engine::SceneObject& crate = object("Crate", {-3, 2, 0});
    box(crate, {1, 1, 1});
    crate.addComponent<engine::Rigidbody>();
    steps(100);
    // A box 1 m high at rest on the mesh has its centre at 0.5.
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.05f);
}

TEST_F(ControllerTest, MeshUnderADynamicBodyIsAnErrorAndLeftOut) {
    engine::log::Capture capture;
    engine::SceneObject& raft = object("Raft", {0, 0, 0});
    // Without gravity the raft stays at the origin, where both rays are aimed.
    raft.addComponent<engine::Rigidbody>().setUseGravity(false);
    raft.addComponent<engine::MeshCollider>().setMesh(square(2));
    steps(2);
    EXPECT_TRUE(capture.contains("MeshCollider): under the dynamic Rigidbody of Raft", engine::log::Level::error));
    EXPECT_FALSE(Physics::raycast({0, 5, 0}, {0, -1, 0}, 100));
    // Made kinematic, it takes part.
    raft.getComponent<engine::Rigidbody>()->setKinematic(true);
    // The collider is taken in when the world next steps, not at the moment the body turns
    // kinematic.
    steps(1);
    auto hit = Physics::raycast({0, 5, 0}, {0, -1, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, raft.getComponent<engine::MeshCollider>());
}

TEST_F(ControllerTest, MeshWithBadTrianglesKeepsTheGoodOnes) {
    engine::log::Capture capture;
    auto mesh = square(2);
    // Index 9 is beyond the square's four vertices, which makes exactly one bad triangle next to
    // two good ones.
    mesh->submeshes.push_back({0, 1, 9});
    object("Ground", {0, 0, 0}).addComponent<engine::MeshCollider>().setMesh(mesh);
    EXPECT_TRUE(Physics::raycast({0, 5, 0}, {0, -1, 0}, 100));
    EXPECT_TRUE(capture.contains("MeshCollider) field mesh: 1 triangles of mesh 'Square'", engine::log::Level::error));
}

// ---- forces at a point ----

TEST_F(ControllerTest, ForceAtAPointAlsoSpins) {
    // Builds two equal boxes 5 m apart, without gravity, so the impulses alone move them and they
    // do not touch.
    auto make = [&](const char* name, float z) -> engine::Rigidbody& {
        engine::SceneObject& o = object(name, {0, 5, z});
        box(o, {1, 1, 1});
        auto& rb = o.addComponent<engine::Rigidbody>();
        rb.setUseGravity(false);
        return rb;
    };
    engine::Rigidbody& central = make("Central", 0);
    engine::Rigidbody& offCentre = make("OffCentre", 5);
    steps(1);
    central.addForce({0, 0, 2}, engine::ForceMode::Impulse);
    // The same impulse, but 0.5 m above the centre: pushing along +Z up there also turns the box
    // about X.
    offCentre.addForceAtPosition({0, 0, 2}, {0, 5.5f, 5}, engine::ForceMode::Impulse);  // at the top face
    steps(10);
    EXPECT_NEAR(central.velocity().z, 2.0f, 1e-3f);
    // Where the impulse acts changes the spin only; both boxes get the same 2 m/s.
    EXPECT_NEAR(offCentre.velocity().z, 2.0f, 1e-3f);
    EXPECT_NEAR(tilt(central.transform().eulerAngles().x), 0.0f, 1e-3f);
    // A solid 1 kg cube would gain about 6 rad/s from this, over 60 degrees in ten steps, so 5 is
    // a wide margin.
    EXPECT_GT(tilt(offCentre.transform().eulerAngles().x), 5.0f);
}

// ---- the built-in shapes ----

TEST_F(ControllerTest, PrimitivesComeWithTheirColliders) {
    // Comes before the shapes are created, as they are expected to have their colliders from the
    // start.
    engine::registerPhysicsTypes();
    using engine::PrimitiveType;
    auto& sphere = engine::Primitives::create(PrimitiveType::Sphere);
    auto& capsule = engine::Primitives::create(PrimitiveType::Capsule);
    auto& cylinder = engine::Primitives::create(PrimitiveType::Cylinder);
    auto& cube = engine::Primitives::create(PrimitiveType::Cube);
    // Clears the hook on Primitives itself; the four shapes already made keep their colliders.
    engine::Primitives::setDecorator({});
    ASSERT_TRUE(sphere.getComponent<engine::SphereCollider>());
    EXPECT_FLOAT_EQ(sphere.getComponent<engine::SphereCollider>()->radius(), 0.5f);
    // The cylinder is given a capsule collider too, so its flat ends collide as round ones.
    for (engine::SceneObject* o : {&capsule, &cylinder}) {
        auto* c = o->getComponent<engine::CapsuleCollider>();
        ASSERT_TRUE(c) << o->name();
        EXPECT_FLOAT_EQ(c->radius(), 0.5f);
        EXPECT_FLOAT_EQ(c->height(), 2.0f);
    }
    ASSERT_TRUE(cube.getComponent<engine::BoxCollider>());
    EXPECT_EQ(cube.getComponent<engine::BoxCollider>()->size(), (Vec3{1, 1, 1}));
    cube.transform().setPosition({0, 0, 5});
    // The cube was moved after it was made; the step lets the ray find it at its new place.
    steps(1);
    auto hit = Physics::raycast({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &cube);
}

}  // namespace
