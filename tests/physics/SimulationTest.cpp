// Bodies under gravity, the layer matrix, force modes and kinematic bodies.

#include <gtest/gtest.h>

#include "PhysicsFixture.h"

using engine::ForceMode;
using engine::Vec3;

namespace {

using SimulationTest = PhysicsFixture;

// Ten steps of 0.02 s make 0.2 s, so a speed beyond -1 needs gravity of more than 5 m/s². The rest
// height follows from the cube: half of its 1 m edge is 0.5, which puts its underside at y = 0,
// the top of the floor.
TEST_F(SimulationTest, BodyFallsAndRestsOnStaticBox) {
    floor();
    engine::SceneObject& cube = object("Cube", {0, 3, 0});
    box(cube, {1, 1, 1});
    auto& rb = cube.addComponent<engine::Rigidbody>();
    steps(10);
    EXPECT_LT(cube.transform().position().y, 3.0f);
    EXPECT_LT(rb.velocity().y, -1.0f);
    steps(200);
    EXPECT_NEAR(cube.transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(rb.velocity().y, 0.0f, 0.05f);
}

TEST_F(SimulationTest, NoGravityBodyStaysPutAndCanBeSwitchedAtRunTime) {
    engine::SceneObject& ball = object("Ball", {0, 5, 0});
    ball.addComponent<engine::SphereCollider>();
    auto& rb = ball.addComponent<engine::Rigidbody>();
    rb.setUseGravity(false);
    steps(20);
    // Exact equality on purpose: with gravity off, not even a tiny drift is allowed over the 20
    // steps.
    EXPECT_FLOAT_EQ(ball.transform().position().y, 5.0f);
    rb.setUseGravity(true);
    steps(20);
    EXPECT_LT(ball.transform().position().y, 4.9f);
}

struct ForceCase {
    const char* name;  ///< for the test name
    ForceMode mode;
    float expectedDv;  ///< for a 100-unit push on a 2 kg body over one 0.02 s step

    // GoogleTest finds this friend by argument lookup and prints the name in failure messages
    // instead of the raw bytes of the struct.
    friend void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }
};

// PhysicsFixture is already a test fixture, so only the parameter interface is mixed in; deriving
// from TestWithParam as well would bring in a second Test base.
class ForceModeTest : public PhysicsFixture, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, VelocityGainedInOneStep) {
    engine::SceneObject& ball = object("Ball", {0, 5, 0});
    ball.addComponent<engine::SphereCollider>();
    auto& rb = ball.addComponent<engine::Rigidbody>();
    rb.setMass(2.0f);
    rb.setUseGravity(false);
    steps(1);
    rb.addForce({100, 0, 0}, GetParam().mode);
    steps(1);
    // The tolerance also rules out noticeable damping: at 100 m/s the body may lose at most 0.001.
    EXPECT_NEAR(rb.velocity().x, GetParam().expectedDv, 1e-3f);
    steps(1);  // a force lasts one step only
    EXPECT_NEAR(rb.velocity().x, GetParam().expectedDv, 1e-3f);
}

// Mass divides the first two modes only, and the step length scales Force and Acceleration only.
// For 100 units, 2 kg and 0.02 s the gains are 1, 50, 2 and 100 m/s, so no two modes can be mixed
// up without a failure.
INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 100 * 0.02f / 2},
                                           ForceCase{"Impulse", ForceMode::Impulse, 100.0f / 2},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 100 * 0.02f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 100.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

class LayerMatrixTest : public PhysicsFixture {
protected:
    // Row i of the matrix is a bit mask of the layers that layer i meets. Both rows are cleared,
    // bit 9 in row 8 and bit 8 in row 9, to keep the matrix symmetric. It is static because it
    // runs before the base fixture has been constructed.
    static engine::ProjectSettings apart() {
        engine::ProjectSettings s;
        s.collisionMatrix[8] &= ~(1u << 9);
        s.collisionMatrix[9] &= ~(1u << 8);
        return s;
    }
    LayerMatrixTest() : PhysicsFixture(apart()) {}
};

TEST_F(LayerMatrixTest, KeepsTwoLayersApartButNotOthers) {
    // Built by hand because this ground needs its own layer. A box 1 m high centred at -0.5 has
    // its top at y = 0.
    engine::SceneObject& ground = object("Ground", {0, -0.5f, 0});
    box(ground, {20, 1, 20});
    ground.setLayer(9);
    engine::SceneObject& ghost = object("Ghost", {-2, 1, 0});
    box(ghost, {1, 1, 1});
    ghost.addComponent<engine::Rigidbody>();
    // The layer is set after the collider and the body were added, so the test also relies on such
    // a late change taking effect.
    ghost.setLayer(8);
    engine::SceneObject& solid = object("Solid", {2, 1, 0});
    box(solid, {1, 1, 1});
    solid.addComponent<engine::Rigidbody>();
    steps(100);
    // The ground reaches down to y = -1, so a ghost below -2 has passed right through it. The
    // solid box keeps its default layer, which still meets layer 9, and rests at half its height.
    EXPECT_LT(ghost.transform().position().y, -2.0f);
    EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.05f);
}

TEST_F(SimulationTest, ABodyIsPushedAboutTheCentreOfMassOfItsColliders) {
    // A push through the colliders' centre of mass (mass spread by volume) moves the body
    // without turning it, and its object moves with it by the same amount.
    struct Case {
        const char* what;
        Vec3 pushAt;  ///< the colliders' centre of mass, relative to the object
        bool twoColliders;  ///< else one raised collider
    };
    // In the second case the volumes are 8 and 1, so the centre of mass lies at (8 * 0 + 1 * 3) /
    // 9 = 0.333 m along x.
    const Case cases[] = {
        {"one collider raised above the object's origin (a crate standing on its foot)", {0, 0.5f, 0}, false},
        {"a 2 m box and a 1 m box on a child 3 m away: 8 to 1 by volume", {3.0f / 9.0f, 0, 0}, true},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        const Vec3 start{x, 5, 0};
        // Bodies of earlier cases stay in the world, so each case gets its own place 20 m further
        // on.
        x += 20.0f;
        engine::SceneObject& o = object(c.what, start);
        if (c.twoColliders) {
            box(o, {2, 2, 2});
            // The child has no Rigidbody of its own, so its collider must count towards the
            // parent's body. Its position is given in world space, hence the added start.
            box(object("Small", start + Vec3{3, 0, 0}, &o), {1, 1, 1});
        } else {
            box(o, {1, 1, 1}).setCenter({0, 0.5f, 0});
        }
        auto& rb = o.addComponent<engine::Rigidbody>();
        rb.setMass(2.0f);
        rb.setUseGravity(false);
        steps(1);
        // An impulse of 4 on 2 kg gives 2 m/s along z. A push that missed the real centre of mass
        // would also spin the body.
        rb.addForceAtPosition({0, 0, 4}, start + c.pushAt, ForceMode::Impulse);
        steps(25);  // half a second at 2 m/s
        EXPECT_LT(engine::angle(o.transform().rotation(), engine::Quat::identity()), 0.1f) << c.what;
        EXPECT_NEAR(rb.velocity().z, 2.0f, 1e-3f) << c.what;
        // This is the object's origin, not the centre of mass. Confusing the two when writing the
        // pose back would show up as an offset of 0.5 in y or 0.333 in x.
        const Vec3 p = o.transform().position();
        EXPECT_NEAR(p.x, start.x, 1e-4f) << c.what;
        EXPECT_NEAR(p.y, start.y, 1e-4f) << c.what;
        EXPECT_NEAR(p.z, 1.0f, 1e-3f) << c.what;
    }
}

TEST_F(SimulationTest, KinematicBodyFollowsItsParentAndIgnoresForces) {
    engine::SceneObject& hand = object("Hand", {0, 2, 0});
    engine::SceneObject& item = object("Item", {0, 2, 1}, &hand);
    box(item, {0.2f, 0.2f, 0.2f});
    auto& rb = item.addComponent<engine::Rigidbody>();
    rb.setKinematic(true);
    rb.addForce({0, 1000, 0}, ForceMode::Impulse);
    steps(3);
    EXPECT_FLOAT_EQ(item.transform().position().y, 2.0f);
    // Only the parent moves; the item keeps its offset of 1 in z and should end up at (5, 2, 1),
    // right under the ray.
    hand.transform().setPosition({5, 2, 0});
    steps(1);
    // A ray from above finds the item where its parent took it.
    auto hit = world.raycast({5, 10, 1}, {0, -1, 0}, 20, engine::LayerMask::all(), engine::QueryTriggers::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, item.getComponent<engine::BoxCollider>());
    // The item's centre is at 2 and its half height is 0.1, so the ray meets its top at 2.1.
    EXPECT_NEAR(hit->point.y, 2.1f, 0.01f);
}

// A kinematic body moved by its transform meets dynamic ones with the velocity of that move,
// also after it has been loose in between (taken out of the world and put back each time).
TEST_F(SimulationTest, AMovingKinematicBodyPushesWhatItMeetsAtItsOwnSpeed) {
    floor();
    engine::SceneObject& crate = object("Crate", {0, 0.5f, 0});
    box(crate, {1, 1, 1});
    auto& crateBody = crate.addComponent<engine::Rigidbody>();
    // The paddle's front face starts at x = -1.1 and the crate's near face at -0.5, leaving a gap
    // of 0.6. Its underside is at 0.1, clear of the floor.
    engine::SceneObject& paddle = object("Paddle", {-1.2f, 0.6f, 0});
    box(paddle, {0.2f, 1, 2});
    auto& paddleBody = paddle.addComponent<engine::Rigidbody>();
    paddleBody.setKinematic(true);
    paddleBody.setKinematic(false);
    steps(1);
    paddleBody.setKinematic(true);
    // Undoes the small fall of the loose step. The 20 steps after it let the velocity of this
    // correction die out before the measured push begins.
    paddle.transform().setPosition({-1.2f, 0.6f, 0});
    steps(20);
    constexpr float kSpeed = 2.0f;
    for (int i = 0; i < 40; ++i) {
        // Each step moves the paddle 0.04 m, so the gap closes after about 15 of the 40 steps and
        // the remaining 25 push the crate.
        paddle.transform().setPosition(paddle.transform().position() + Vec3{kSpeed * kStep, 0, 0});
        steps(1);
    }
    EXPECT_NEAR(crateBody.velocity().x, kSpeed, 0.3f);
    // Touching faces put the centres 0.1 + 0.5 = 0.6 apart.
    EXPECT_NEAR(crate.transform().position().x, paddle.transform().position().x + 0.6f, 0.1f) << "in front of it, not through it";
    EXPECT_FLOAT_EQ(paddle.transform().position().y, 0.6f);
}

TEST_F(SimulationTest, RemovingBodyBeforeItsColliderLeavesAStaticCollider) {
    // There is no floor in this test, so the crate is the only thing the downward rays can hit.
    engine::SceneObject& crate = object("Crate", {0, 3, 0});
    box(crate, {1, 1, 1});
    auto& rb = crate.addComponent<engine::Rigidbody>();
    steps(5);
    rb.setEnabled(false);
    const float y = crate.transform().position().y;
    steps(5);
    EXPECT_FLOAT_EQ(crate.transform().position().y, y);
    auto hit = world.raycast({0, 10, 0}, {0, -1, 0}, 20, engine::LayerMask::all(), engine::QueryTriggers::Ignore);
    ASSERT_TRUE(hit);
    // A null body with the crate as object shows that the collider outlived its Rigidbody as a
    // static one.
    EXPECT_EQ(hit->body, nullptr);
    EXPECT_EQ(hit->object, &crate);
    crate.getComponent<engine::BoxCollider>()->setEnabled(false);
    steps(1);
    EXPECT_FALSE(world.raycast({0, 10, 0}, {0, -1, 0}, 20, engine::LayerMask::all(), engine::QueryTriggers::Ignore));
}

// What a ragdoll and a frozen enemy ask of bodies at run time: a kinematic bone turned loose
// falls, a collider turned into a trigger stops holding things up and back again, and a body
// put to sleep stays until something wakes it.
TEST_F(SimulationTest, KinematicTriggerAndSleepSwitchAtRunTime) {
    floor();
    engine::SceneObject& bone = object("Bone", {0, 3, 0});
    box(bone, {0.5f, 0.5f, 0.5f});
    auto& boneBody = bone.addComponent<engine::Rigidbody>();
    boneBody.setKinematic(true);
    steps(10);
    EXPECT_FLOAT_EQ(bone.transform().position().y, 3.0f);
    boneBody.setKinematic(false);
    steps(10);
    // Falling more than 0.2 m within ten steps leaves little slack, so fewer steps would break
    // this check.
    EXPECT_LT(bone.transform().position().y, 2.8f) << "a loose bone falls";

    engine::SceneObject& shelf = object("Shelf", {4, 1, 0});
    auto& shelfBox = box(shelf, {2, 0.2f, 2});
    engine::SceneObject& cup = object("Cup", {4, 1.5f, 0});
    box(cup, {0.3f, 0.3f, 0.3f});
    cup.addComponent<engine::Rigidbody>();
    steps(50);
    // The shelf's top is at 1 + 0.1 = 1.1 and the cup's half height is 0.15, which gives 1.25.
    EXPECT_NEAR(cup.transform().position().y, 1.25f, 0.05f) << "resting on the shelf";
    // The cup is already at rest here, so losing its support has to set it moving again.
    shelfBox.setTrigger(true);
    steps(15);
    EXPECT_LT(cup.transform().position().y, 1.0f) << "a trigger holds nothing up";
    shelfBox.setTrigger(false);
    engine::SceneObject& plate = object("Plate", {4, 2, 0});
    box(plate, {0.3f, 0.3f, 0.3f});
    plate.addComponent<engine::Rigidbody>();
    steps(50);
    EXPECT_NEAR(plate.transform().position().y, 1.25f, 0.05f) << "solid again";

    engine::SceneObject& ball = object("Ball", {-4, 5, 0});
    ball.addComponent<engine::SphereCollider>();
    auto& ballBody = ball.addComponent<engine::Rigidbody>();
    steps(5);
    ballBody.sleep();
    const float y = ball.transform().position().y;
    steps(20);
    EXPECT_FLOAT_EQ(ball.transform().position().y, y) << "asleep in mid-air";
    // The push points along z, so the drop in y checked below comes from gravity acting again, not
    // from the push itself.
    ballBody.addForce({0, 0, 1}, ForceMode::Impulse);
    steps(5);
    EXPECT_LT(ball.transform().position().y, y) << "a push wakes it";
}

}  // namespace
