// Joints and ragdolls: a humanoid dropped as a ragdoll holds together and settles within its
// joints' limits, jointed bodies do not collide, a kinematic bone going limp keeps the motion
// its animation gave it, a joint without its body says so, and the run is repeatable.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/scene/Scene.h"
#include "tests/support/ScratchFolder.h"
#include "engine/math/Quat.h"
#include "engine/physics/Contact.h"
#include "tests/physics/HumanoidRig.h"
#include "tests/physics/PhysicsFixture.h"

using engine::Quat;
using engine::Vec3;

namespace {

constexpr int kCorpse = 6;  ///< the project's "Corpse" layer
constexpr float kDeg = 180.0f / 3.14159265f;

/// The project's layers as far as ragdolls care: "Corpse" meets neither "Player" nor itself.
engine::ProjectSettings corpseSettings() {
    engine::ProjectSettings s;
    s.layers[4] = "Player";
    s.layers[kCorpse] = "Corpse";
    for (int other : {4, kCorpse}) {
        s.collisionMatrix[kCorpse] &= ~(1u << other);
        s.collisionMatrix[static_cast<std::size_t>(other)] &= ~(1u << kCorpse);
    }
    return s;
}

/// Signed degrees of `q` about unit `axis` (its twist part).
float twistDegrees(const Quat& q, const Vec3& axis) {
    const float along = q.x * axis.x + q.y * axis.y + q.z * axis.z;
    float a = 2.0f * std::atan2(along, q.w) * kDeg;
    if (a > 180.0f) a -= 360.0f;
    if (a < -180.0f) a += 360.0f;
    return a;
}

/// Degrees `q` turns in all.
float turnDegrees(const Quat& q) { return 2.0f * std::acos(std::min(1.0f, std::fabs(q.w))) * kDeg; }

/// Where a joint stands, seen from both of its bodies.
struct JointWatch {
    int bone;            ///< index in humanoid::kBones
    Vec3 anchorInParent; ///< the bone's origin at rest, in the parent bone's local space
    Quat rest;           ///< the bone's rotation in its parent's frame at rest
};

class RagdollTest : public PhysicsFixture {
protected:
    RagdollTest() : PhysicsFixture(corpseSettings()) {}

    /// A 1 m bar hinged about z (limits ±5°) to a kinematic post at (0, 3, 0), without gravity.
    struct HingedBar {
        engine::SceneObject* object;  ///< the bar
        engine::Rigidbody* body;      ///< its body
    };
    HingedBar hingedBar(bool kinematic) {
        engine::SceneObject& post = object("Post", {0, 3, 0});
        box(post, {0.1f, 0.1f, 0.1f});
        auto& postBody = post.addComponent<engine::Rigidbody>();
        postBody.setKinematic(true);
        engine::SceneObject& bar = object("Bar", {0, 3, 0});
        box(bar, {1, 0.1f, 0.1f}).setCenter({0.5f, 0, 0});
        auto& barBody = bar.addComponent<engine::Rigidbody>();
        barBody.setKinematic(kinematic);
        barBody.setUseGravity(false);
        auto& hinge = bar.addComponent<engine::HingeJoint>();
        hinge.setAxis({0, 0, 1});
        hinge.setLimits(-5, 5);
        hinge.setConnectedBody(&postBody);
        return {&bar, &barBody};
    }

    /// The humanoid standing on the floor's surface, lifted and leaning so it falls over.
    humanoid::Rig dropHumanoid() {
        floor();
        humanoid::Rig rig = humanoid::build(runtime, {0, 0.6f, 0}, Quat::angleAxis(25.0f, {1, 0, 0.3f}));
        for (int i = 0; i < humanoid::kBoneCount; ++i) {
            const int p = humanoid::kBones[i].parent;
            if (p < 0) continue;
            const engine::Transform& bone = rig.bones[static_cast<std::size_t>(i)]->transform();
            const engine::Transform& parent = rig.bones[static_cast<std::size_t>(p)]->transform();
            watches.push_back({i, parent.inverseTransformPoint(bone.position()), engine::inverse(parent.rotation()) * bone.rotation()});
        }
        return rig;
    }

    /// The bone's turn away from its rest pose relative to its parent, in the bone's own frame.
    static Quat deviation(const humanoid::Rig& rig, const JointWatch& w) {
        const Quat parent = rig.bones[static_cast<std::size_t>(humanoid::kBones[w.bone].parent)]->transform().rotation();
        const Quat bone = rig.bones[static_cast<std::size_t>(w.bone)]->transform().rotation();
        return engine::inverse(w.rest) * (engine::inverse(parent) * bone);
    }
    static float gap(const humanoid::Rig& rig, const JointWatch& w) {
        const engine::Transform& parent = rig.bones[static_cast<std::size_t>(humanoid::kBones[w.bone].parent)]->transform();
        return engine::distance(parent.transformPoint(w.anchorInParent), rig.bones[static_cast<std::size_t>(w.bone)]->transform().position());
    }

    std::vector<JointWatch> watches;
};

TEST_F(RagdollTest, HumanoidDroppedOnTheFloorSettlesInOnePieceWithinItsLimits) {
    humanoid::Rig rig = dropHumanoid();
    steps(1);
    for (engine::Rigidbody* b : rig.bodies) EXPECT_TRUE(b->isKinematic()) << b->object().name() << " before going limp";
    rig.ragdoll->goLimp();
    float widestGap = 0.0f;
    float topSpeed = 0.0f;
    std::string widestAt;
    for (int step = 0; step < 500; ++step) {  // 10 s
        steps(1);
        for (const JointWatch& w : watches) {
            const float g = gap(rig, w);
            if (g > widestGap) {
                widestGap = g;
                widestAt = std::string(humanoid::kBones[w.bone].name) + " at step " + std::to_string(step);
            }
        }
        for (engine::Rigidbody* b : rig.bodies) topSpeed = std::max(topSpeed, engine::length(b->velocity()));
    }
    EXPECT_LT(widestGap, 0.1f) << "a joint pulled apart: " << widestAt;  // a hand stretches its wrist about 5 cm as it lands
    EXPECT_LT(topSpeed, 8.0f) << "a body was flung";

    for (std::size_t i = 0; i < rig.bodies.size(); ++i) {
        const engine::Rigidbody& b = *rig.bodies[i];
        const Vec3 p = b.transform().position();
        SCOPED_TRACE(b.object().name());
        EXPECT_FALSE(b.isKinematic());
        EXPECT_EQ(b.object().layer(), kCorpse);
        EXPECT_GT(p.y, -0.01f) << "fell through the floor";
        EXPECT_LT(p.y, 0.6f) << "did not fall over";
        EXPECT_LT(std::hypot(p.x, p.z), 2.5f) << "flew off";
        EXPECT_LT(engine::length(b.velocity()), 0.05f) << "still moving after 10 s";
    }
    for (const JointWatch& w : watches) {
        const humanoid::BoneSpec& spec = humanoid::kBones[w.bone];
        SCOPED_TRACE(spec.name);
        const Quat d = deviation(rig, w);
        EXPECT_LT(gap(rig, w), 0.02f);
        constexpr float kSlack = 8.0f;  // degrees the solver lets a limit give under the body's weight
        if (spec.hinge) {
            const float angle = twistDegrees(d, {1, 0, 0});
            EXPECT_GE(angle, spec.limitA - kSlack);
            EXPECT_LE(angle, spec.limitB + kSlack);
            EXPECT_LT(std::fabs(turnDegrees(d) - std::fabs(angle)), kSlack) << "turned off its hinge axis";
        } else {
            const Vec3 along = spec.down ? Vec3{0, -1, 0} : Vec3{0, 1, 0};
            const float twist = twistDegrees(d, along);
            const float swing = engine::length(along - d * along) > 0 ? 2.0f * std::asin(std::min(1.0f, engine::length(along - d * along) / 2.0f)) * kDeg : 0.0f;
            EXPECT_LE(std::fabs(twist), spec.twist + kSlack);
            EXPECT_LE(swing, std::max(spec.limitA, spec.limitB) + kSlack);
        }
    }
}

TEST(RagdollRepeatTest, TheSameDropTwiceEndsInTheSameState) {
    constexpr float kStep = 0.02f;
    auto run = [] {
        engine::Runtime runtime(corpseSettings());
        engine::PhysicsWorld world(runtime);
        engine::SceneObject& f = runtime.createObject("Floor");
        f.transform().setPosition({0, -0.5f, 0});
        f.addComponent<engine::BoxCollider>().setSize({20, 1, 20});
        humanoid::Rig rig = humanoid::build(runtime, {0, 0.6f, 0}, Quat::angleAxis(25.0f, {1, 0, 0.3f}));
        world.simulatePhysics(kStep);
        rig.ragdoll->goLimp();
        for (int i = 0; i < 200; ++i) world.simulatePhysics(kStep);
        return world.stateHash();
    };
    const std::uint64_t first = run();
    std::vector<std::unique_ptr<int[]>> shifted;  // the second run's objects land elsewhere on the heap
    for (int i = 0; i < 200; ++i) shifted.push_back(std::make_unique<int[]>(static_cast<std::size_t>(1 + i % 17)));
    EXPECT_EQ(run(), first);
}

/// Counts the contacts its body hears of.
class ContactCount final : public engine::Component {
public:
    void contactBegan(const engine::Contact&) override { ++count; }
    int count = 0;  ///< contacts begun
};

struct OverlapCase {
    const char* name;
    bool jointed;      ///< a joint holds the two boxes
    bool thenRemoved;  ///< and is disabled again before the steps
    bool collide;      ///< what should happen
};

// Two boxes half inside each other: a joint keeps them from meeting at all; without one (or once
// the joint is gone) they push apart and hear the contact.
TEST_F(RagdollTest, BodiesAJointHoldsDoNotCollide) {
    const OverlapCase cases[] = {
        {"no joint", false, false, true},
        {"jointed", true, false, false},
        {"joint disabled again", true, true, true},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& a = object(std::string("A ") + c.name, {0, 5, 0});
        box(a, {1, 1, 1});
        auto& bodyA = a.addComponent<engine::Rigidbody>();
        bodyA.setKinematic(true);
        engine::SceneObject& b = object(std::string("B ") + c.name, {0.5f, 5, 0});
        box(b, {1, 1, 1});
        auto& bodyB = b.addComponent<engine::Rigidbody>();
        bodyB.setUseGravity(false);
        auto& heard = b.addComponent<ContactCount>();
        if (c.jointed) {
            auto& joint = b.addComponent<engine::ConeTwistJoint>();
            joint.setConnectedBody(&bodyA);
            steps(1);
            if (c.thenRemoved) joint.setEnabled(false);
        }
        steps(20);
        const bool pushed = b.transform().position().x > 0.55f;
        EXPECT_EQ(pushed, c.collide) << "B at x = " << b.transform().position().x;
        EXPECT_EQ(heard.count > 0, c.collide);
        runtime.destroy(a);
        runtime.destroy(b);
        runtime.frame(0.0f);
    }
}

struct LimpCase {
    const char* name;
    Vec3 velocity;     ///< m/s the animation slides the bone
    Vec3 spinAxis;     ///< the animation turns it about this world axis through its origin
    float spinDegrees; ///< degrees a second
    Vec3 centre;       ///< the collider's centre in the bone (its centre of mass once limp)
};

// A bone moved by its transform each step (as the animation moves it), then limp: its centre of
// mass keeps the velocity the motion gave that point, and the spin goes on.
TEST_F(RagdollTest, GoingLimpKeepsTheVelocityTheAnimationGaveTheBone) {
    const LimpCase cases[] = {
        {"sliding", {2, 0, -1}, {0, 0, 1}, 0, {0, 0, 0}},
        {"swinging about its joint", {0, 0, 0}, {0, 0, 1}, 90, {0, -0.5f, 0}},
        {"both", {0, 1, 0}, {1, 0, 0}, -60, {0, -0.4f, 0.1f}},
    };
    for (const LimpCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& root = object(std::string("Model ") + c.name, {0, 10, 0});
        engine::SceneObject& bone = object("Bone", {0, 10, 0}, &root);
        box(bone, {0.2f, 0.2f, 0.2f}).setCenter(c.centre);
        auto& body = bone.addComponent<engine::Rigidbody>();
        body.setUseGravity(false);
        auto& ragdoll = root.addComponent<engine::Ragdoll>();
        ASSERT_TRUE(body.isKinematic());
        const float rad = c.spinDegrees / kDeg;
        for (int i = 0; i < 5; ++i) {
            engine::Transform& t = bone.transform();
            t.setPositionAndRotation(t.position() + c.velocity * kStep, Quat::angleAxis(c.spinDegrees * kStep, c.spinAxis) * t.rotation());
            steps(1);
        }
        const Vec3 spin = engine::normalized(c.spinAxis) * rad;
        const Vec3 arm = bone.transform().rotation() * c.centre;
        ragdoll.goLimp();
        steps(1);
        EXPECT_FALSE(body.isKinematic());
        const Vec3 v = body.velocity();
        const Vec3 w = body.angularVelocity();
        const Vec3 expected = c.velocity + engine::cross(spin, arm);
        EXPECT_NEAR(v.x, expected.x, 0.02f);
        EXPECT_NEAR(v.y, expected.y, 0.02f);
        EXPECT_NEAR(v.z, expected.z, 0.02f);
        EXPECT_NEAR(w.x, spin.x, 0.02f);
        EXPECT_NEAR(w.y, spin.y, 0.02f);
        EXPECT_NEAR(w.z, spin.z, 0.02f);
        runtime.destroy(root);
        runtime.frame(0.0f);
    }
}

struct HingeCase {
    const char* name;
    float low, high;  ///< the hinge's limits
    float rest;       ///< where the falling bar comes to rest
};

// A bar held at one end by a hinge about Z falls under gravity: turning +X towards −Y is a negative
// angle, so it stops at its low limit, whatever the high one.
TEST_F(RagdollTest, AHingeStopsAtItsLimit) {
    const HingeCase cases[] = {
        {"stops at its low limit", -30, 10, -30},
        {"held level by a zero low limit", 0, 60, 0},
        {"swapped limits are put right", 10, -45, -45},
    };
    for (const HingeCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::log::Capture log;
        engine::SceneObject& post = object(std::string("Post ") + c.name, {0, 3, 0});
        box(post, {0.1f, 0.1f, 0.1f});
        post.addComponent<engine::Rigidbody>().setKinematic(true);
        engine::SceneObject& bar = object(std::string("Bar ") + c.name, {0, 3, 0});
        box(bar, {1, 0.1f, 0.1f}).setCenter({0.5f, 0, 0});
        bar.addComponent<engine::Rigidbody>();
        auto& hinge = bar.addComponent<engine::HingeJoint>();
        hinge.setAxis({0, 0, 1});
        hinge.setLimits(c.low, c.high);
        hinge.setConnectedBody(post.getComponent<engine::Rigidbody>());
        steps(150);
        EXPECT_NEAR(twistDegrees(bar.transform().rotation(), {0, 0, 1}), c.rest, 3.0f);
        EXPECT_NEAR(engine::distance(bar.transform().position(), {0, 3, 0}), 0.0f, 0.01f);
        EXPECT_EQ(log.contains("swapped", engine::log::Level::error), c.low > c.high);
        runtime.destroy(post);
        runtime.destroy(bar);
        runtime.frame(0.0f);
    }
}

struct ConeCase {
    const char* name;
    Vec3 swingAxis;          ///< the cone's second axis
    float swing1, swing2;    ///< spans about swingAxis and about axis × swingAxis
    float drop;              ///< degrees the bar hangs below level at rest
};

// A bar along the cone's axis (+X) held at one end falls by turning about Z: that is swing 1
// when the swing axis is Z, swing 2 when it is Y, and each span stops it where it says.
TEST_F(RagdollTest, AConeStopsItsAxisAtTheSwingSpanOfTheTurn) {
    const ConeCase cases[] = {
        {"swing 1 about the swing axis", {0, 0, 1}, 20, 70, 20},
        {"swing 2 about the third axis", {0, 1, 0}, 70, 20, 20},
        {"a wide span lets it hang further", {0, 0, 1}, 50, 10, 50},
    };
    for (const ConeCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& post = object(std::string("Post ") + c.name, {0, 3, 0});
        box(post, {0.1f, 0.1f, 0.1f});
        auto& postBody = post.addComponent<engine::Rigidbody>();
        postBody.setKinematic(true);
        engine::SceneObject& bar = object(std::string("Bar ") + c.name, {0, 3, 0});
        box(bar, {1, 0.1f, 0.1f}).setCenter({0.5f, 0, 0});
        bar.addComponent<engine::Rigidbody>();
        auto& cone = bar.addComponent<engine::ConeTwistJoint>();
        cone.setAxis({1, 0, 0});
        cone.setSwingAxis(c.swingAxis);
        cone.setSpans(c.swing1, c.swing2, 10);
        cone.setConnectedBody(&postBody);
        steps(150);
        const Vec3 along = bar.transform().rotation() * Vec3{1, 0, 0};
        EXPECT_NEAR(std::asin(-along.y) * kDeg, c.drop, 3.0f);
        runtime.destroy(post);
        runtime.destroy(bar);
        runtime.frame(0.0f);
    }
}

// The rest pose is how the bodies stood when the joint was enabled: a bone the animation turns
// before the first physics step is pulled back within its limits once it is simulated.
TEST_F(RagdollTest, TheRestPoseIsTakenWhenTheJointIsEnabled) {
    const HingedBar bar = hingedBar(false);
    bar.object->transform().setRotation(Quat::angleAxis(40.0f, {0, 0, 1}));  // posed before the first step
    steps(100);
    EXPECT_LT(std::fabs(twistDegrees(bar.object->transform().rotation(), {0, 0, 1})), 8.0f);
}

TEST_F(RagdollTest, TwoKinematicBonesKeepTheRestPoseOfTheirJointUntilOneGoesLimp) {
    // An animated bone posed away from its rest for a while, then let go: the joint holds it to
    // the pose it had when the joint was enabled, not the one it had when it went limp.
    const HingedBar bar = hingedBar(true);
    steps(1);
    bar.object->transform().setRotation(Quat::angleAxis(40.0f, {0, 0, 1}));
    steps(5);
    bar.body->setKinematic(false);
    steps(100);
    EXPECT_LT(std::fabs(twistDegrees(bar.object->transform().rotation(), {0, 0, 1})), 8.0f);
}

enum class Loss { NeverSet, Destroyed, Disabled };
struct MissingCase {
    const char* name;
    Loss loss;
    const char* logged;  ///< what the log line says
};

// A joint without its connected body holds nothing: one clear line, and the body falls free.
TEST_F(RagdollTest, AJointWithoutItsConnectedBodySaysSoAndHoldsNothing) {
    const MissingCase cases[] = {
        {"never set", Loss::NeverSet, "connectedBody is missing"},
        {"destroyed", Loss::Destroyed, "connectedBody is missing"},
        {"disabled", Loss::Disabled, "is not simulated"},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& anchor = object(std::string("Anchor ") + c.name, {0, 5, 0});
        box(anchor, {0.2f, 0.2f, 0.2f});
        auto& anchorBody = anchor.addComponent<engine::Rigidbody>();
        anchorBody.setKinematic(true);
        engine::SceneObject& weight = object(std::string("Weight ") + c.name, {0, 4.5f, 0});
        box(weight, {0.2f, 0.2f, 0.2f});
        weight.addComponent<engine::Rigidbody>();
        auto& joint = weight.addComponent<engine::ConeTwistJoint>();
        if (c.loss != Loss::NeverSet) joint.setConnectedBody(&anchorBody);
        steps(5);
        engine::log::Capture log;
        if (c.loss == Loss::Destroyed) {
            runtime.destroy(anchor);
            runtime.frame(0.0f);
        }
        if (c.loss == Loss::Disabled) anchorBody.setEnabled(false);
        steps(25);
        const std::string line = "Weight " + std::string(c.name) + " (";
        if (c.loss != Loss::NeverSet) {
            EXPECT_TRUE(log.contains(line, engine::log::Level::error));
            EXPECT_TRUE(log.contains("ConeTwistJoint)", engine::log::Level::error));
            EXPECT_TRUE(log.contains(c.logged, engine::log::Level::error));
        }
        EXPECT_LT(weight.transform().position().y, 3.5f) << "still held";
        const int lines = static_cast<int>(std::count_if(log.entries().begin(), log.entries().end(),
                                                         [&](const engine::log::Entry& e) { return e.message.find(line) != std::string::npos; }));
        EXPECT_LE(lines, 1) << "said more than once";
        runtime.destroy(weight);
        if (c.loss != Loss::Destroyed) runtime.destroy(anchor);
        runtime.frame(0.0f);
    }
}

// A copied ragdoll (an enemy made from a template) holds its own bones: every joint of the copy
// names a body of the copy, and the copy falls in one piece beside the original.
TEST_F(RagdollTest, ACopiedRagdollHoldsItsOwnBones) {
    engine::registerPhysicsTypes();  // copies are made through the registry
    humanoid::Rig rig = dropHumanoid();
    engine::SceneObject& copy = runtime.instantiate(*rig.root, Vec3{3, 0.6f, 0}, rig.root->transform().rotation());
    std::vector<engine::Joint*> joints;
    copy.getComponentsInChildren(joints);
    ASSERT_EQ(joints.size(), watches.size());
    auto inCopy = [&](const engine::SceneObject* o) {
        for (; o; o = o->parent()) {
            if (o == &copy) return true;
        }
        return false;
    };
    for (engine::Joint* j : joints) {
        ASSERT_TRUE(j->connectedBody()) << j->object().name();
        EXPECT_TRUE(inCopy(&j->connectedBody()->object())) << j->object().name();
    }
    auto* ragdoll = copy.getComponent<engine::Ragdoll>();
    ASSERT_TRUE(ragdoll);
    steps(1);
    rig.ragdoll->goLimp();
    ragdoll->goLimp();
    steps(250);
    for (engine::Joint* j : joints) {
        const engine::Transform& parent = j->connectedBody()->transform();
        const engine::Transform& bone = j->transform();
        const humanoid::BoneSpec* spec = nullptr;
        for (const humanoid::BoneSpec& b : humanoid::kBones) {
            if (j->object().name() == b.name) spec = &b;
        }
        ASSERT_TRUE(spec);
        // The bone's joint stays where the parent's rest pose puts it.
        const humanoid::BoneSpec& up = humanoid::kBones[spec->parent];
        const Vec3 rest = parent.transformPoint(spec->origin - up.origin);
        EXPECT_LT(engine::distance(rest, bone.position()), 0.03f) << spec->name;
        EXPECT_GT(bone.position().x, 1.0f) << spec->name << " of the copy lies by the original";
    }
}

// Limp bones are children of the bones above them: a parent's pose written back after the step
// must not carry a child off, whichever of the two joined the world first.
TEST_F(RagdollTest, ABoneBelowAnotherIsWrittenBackWhereItIsSimulated) {
    engine::SceneObject& parent = object("UpperLeg", {0, 5, 0});
    engine::SceneObject& child = object("LowerLeg", {0, 4, 0}, &parent);
    box(child, {0.2f, 0.8f, 0.2f});
    auto& childBody = child.addComponent<engine::Rigidbody>();  // registers first
    box(parent, {0.2f, 0.8f, 0.2f});
    parent.addComponent<engine::Rigidbody>();
    childBody.setVelocity({1, 0, 0});  // the two fall alike; the child also drifts 1 m/s along x
    steps(30);
    const Vec3 p = parent.transform().position();
    const Vec3 c = child.transform().position();
    EXPECT_NEAR(c.y, p.y - 1.0f, 1e-4f);
    EXPECT_NEAR(c.x - p.x, 30 * kStep, 1e-4f);
}

// Limp bones are drawn between their last two stepped poses like any body, the ones below
// another bone included.
TEST_F(RagdollTest, LimpBonesAreDrawnBetweenTheirSteps) {
    humanoid::Rig rig = dropHumanoid();
    steps(1);
    rig.ragdoll->goLimp();
    steps(20);
    std::vector<Vec3> before;
    for (engine::SceneObject* bone : rig.bones) before.push_back(bone->transform().position());
    steps(1);
    runtime.drawnPoses().prepare(0.5f);
    for (std::size_t i = 0; i < rig.bones.size(); ++i) {
        const engine::Transform& t = rig.bones[i]->transform();
        SCOPED_TRACE(rig.bones[i]->name());
        ASSERT_GT(engine::distance(before[i], t.position()), 1e-3f) << "not moving";
        const Vec3 drawn = runtime.drawnPoses().position(t);
        const Vec3 half = (before[i] + t.position()) * 0.5f;
        EXPECT_LT(engine::distance(drawn, half), 1e-4f);
    }
}

// An arm authored in content (a cone-twist shoulder and a hinged elbow, each naming its
// connected body by id) comes up kinematic under its Ragdoll and, limp, hangs together on the
// corpse layer.
TEST(RagdollContentTest, AnArmAuthoredInContentGoesLimpAndHolds) {
    engine::registerPhysicsTypes();
    testsupport::ScratchFolder folder{"content"};
    folder.write("project.json", R"({"tags": ["Untagged"], "layers": ["Default", "TransparentFX", "Ignore Raycast", "Ground", "Player", "UI", "Corpse"],
        "ignoreCollisions": [["Corpse", "Player"], ["Corpse", "Corpse"]], "buildList": ["Arm"], "fixedStep": 0.02})");
    folder.write("scenes/Arm.json", R"({"objects": [
        {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
        {"name": "Model", "position": [0, 1, 0], "components": [{"type": "Ragdoll", "corpseLayer": "Corpse"}], "children": [
          {"name": "Chest", "position": [0, 0, 0], "components": [{"type": "BoxCollider", "size": [0.4, 0.3, 0.2]}, {"id": 1, "type": "Rigidbody", "mass": 10}],
           "children": [
            {"name": "UpperArm.R", "position": [0.3, 0, 0], "components": [
              {"type": "CapsuleCollider", "radius": 0.05, "height": 0.3, "center": [0, -0.15, 0]}, {"id": 2, "type": "Rigidbody", "mass": 2},
              {"type": "ConeTwistJoint", "connectedBody": 1, "axis": [0, -1, 0], "swingAxis": [1, 0, 0], "swing1Span": 60, "swing2Span": 60, "twistSpan": 30}],
             "children": [
              {"name": "LowerArm.R", "position": [0, -0.3, 0], "components": [
                {"type": "CapsuleCollider", "radius": 0.045, "height": 0.28, "center": [0, -0.14, 0]}, {"type": "Rigidbody", "mass": 1.5},
                {"type": "HingeJoint", "connectedBody": 2, "axis": [1, 0, 0], "lowAngle": -120, "highAngle": 0}]}]}]}]}]})");
    engine::ContentLibrary lib(folder.path());
    const auto settings = lib.loadProjectSettings();
    ASSERT_TRUE(settings);
    lib.setSettings(*settings);
    engine::Runtime runtime(*settings);
    engine::PhysicsWorld world(runtime);
    engine::log::Capture log;
    auto scene = lib.buildScene("Arm", 0);
    ASSERT_TRUE(scene);
    runtime.addScene(std::move(scene));
    EXPECT_EQ(log.count(engine::log::Level::error), 0);
    engine::SceneObject* model = runtime.findObject("Model");
    ASSERT_TRUE(model);
    auto* ragdoll = model->getComponent<engine::Ragdoll>();
    ASSERT_TRUE(ragdoll);
    ASSERT_EQ(ragdoll->bones().size(), 3u);
    for (const auto& bone : ragdoll->bones()) EXPECT_TRUE(bone->isKinematic());
    engine::SceneObject& chest = ragdoll->bones()[0]->object();
    engine::SceneObject& upper = ragdoll->bones()[1]->object();
    engine::SceneObject& lower = ragdoll->bones()[2]->object();
    const Vec3 shoulder = chest.transform().inverseTransformPoint(upper.transform().position());
    const Vec3 elbow = upper.transform().inverseTransformPoint(lower.transform().position());
    world.simulatePhysics(0.02f);
    ragdoll->goLimp();
    for (int i = 0; i < 250; ++i) world.simulatePhysics(0.02f);
    for (const auto& bone : ragdoll->bones()) {
        SCOPED_TRACE(bone->object().name());
        EXPECT_FALSE(bone->isKinematic());
        EXPECT_EQ(bone->object().layer(), kCorpse);
        EXPECT_GT(bone->transform().position().y, -0.01f);
        EXPECT_LT(bone->transform().position().y, 0.5f);
    }
    EXPECT_LT(engine::distance(chest.transform().transformPoint(shoulder), upper.transform().position()), 0.02f);
    EXPECT_LT(engine::distance(upper.transform().transformPoint(elbow), lower.transform().position()), 0.02f);
    EXPECT_EQ(log.count(engine::log::Level::error), 0);
}

}  // namespace
