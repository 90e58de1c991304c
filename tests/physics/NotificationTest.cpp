// Trigger enter / stay / exit and contact-began, delivered after the step to both sides.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/Contact.h"

using engine::Vec3;

namespace {

/// Writes every physics notification it hears into a shared log.
class Listener final : public engine::Component {
public:
    // The log is held by reference, so it has to outlive the steps that can still notify this
    // listener.
    explicit Listener(std::vector<std::string>& log) : log_(log) {}

    void triggerEntered(engine::Collider& other) override { note("enter", other.object().name()); }
    void triggerStayed(engine::Collider& other) override { note("stay", other.object().name()); }
    void triggerExited(engine::Collider& other) override { note("exit", other.object().name()); }
    void contactBegan(const engine::Contact& c) override {
        note("contact", c.otherObject->name());
        // Copies the contact so that a test can read it after the step. The pointers in it still
        // refer to scene objects, so read them while those objects exist.
        lastContact = c;
    }

    engine::Contact lastContact;  ///< the latest contact heard

private:
    // Puts the hearer first: a listener on Zone told of Ball writes "Zone enter Ball". The two
    // sides of one event therefore give two different entries.
    void note(const char* what, const std::string& other) {
        log_.push_back(object().name() + " " + what + " " + other);
    }
    std::vector<std::string>& log_;  ///< shared with the test
};

using NotificationTest = PhysicsFixture;

TEST_F(NotificationTest, TriggerEnterStayExitOnBothSides) {
    std::vector<std::string> log;
    engine::SceneObject& zone = object("Zone", {0, 0, 0});
    // Spans -1 to 1 on each axis. The ball's radius is 0.25, so at x = -3 it reaches no further
    // than -2.75 and starts well outside.
    box(zone, {2, 2, 2}).setTrigger(true);
    zone.addComponent<Listener>(log);
    engine::SceneObject& ball = object("Ball", {-3, 0, 0});
    ball.addComponent<engine::SphereCollider>().setRadius(0.25f);
    auto& rb = ball.addComponent<engine::Rigidbody>();
    // Kinematic, so gravity does not pull the ball away and it stays where the test puts it
    // between steps.
    rb.setKinematic(true);
    ball.addComponent<Listener>(log);

    steps(1);
    EXPECT_TRUE(log.empty());
    ball.transform().setPosition({0, 0, 0});
    steps(1);
    // Comparing whole vectors also pins the order, the zone's side before the ball's, and shows
    // that the step of entry raises no stay.
    EXPECT_EQ(log, (std::vector<std::string>{"Zone enter Ball", "Ball enter Zone"}));
    log.clear();
    // Each step spent inside raises one stay per side, so two steps give four entries.
    steps(2);
    EXPECT_EQ(log, (std::vector<std::string>{"Zone stay Ball", "Ball stay Zone", "Zone stay Ball", "Ball stay Zone"}));
    log.clear();
    ball.transform().setPosition({3, 0, 0});
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"Zone exit Ball", "Ball exit Zone"}));
    log.clear();
    // Every entry raises enter again.
    ball.transform().setPosition({0, 0, 0});
    steps(1);
    EXPECT_EQ(log, (std::vector<std::string>{"Zone enter Ball", "Ball enter Zone"}));
}

// Neither object has a Rigidbody, and the 1 m wall lies wholly inside the 2 m zone, so silence
// here cannot come from a lack of overlap.
TEST_F(NotificationTest, StaticGeometryInsideATriggerRaisesNothing) {
    std::vector<std::string> log;
    engine::SceneObject& zone = object("Zone", {0, 0, 0});
    box(zone, {2, 2, 2}).setTrigger(true);
    zone.addComponent<Listener>(log);
    box(object("Wall", {0, 0, 0}), {1, 1, 1});
    steps(3);
    EXPECT_TRUE(log.empty());
}

TEST_F(NotificationTest, ContactBeganOncePerPairWithTheOtherBodysObject) {
    std::vector<std::string> log;
    engine::SceneObject& ground = floor();
    ground.addComponent<Listener>(log);
    // The item's collider sits on a child; the contact names the body's object.
    engine::SceneObject& item = object("Item", {0, 1, 0});
    auto& rb = item.addComponent<engine::Rigidbody>();
    engine::SceneObject& shell = object("Shell", {0, 1, 0}, &item);
    box(shell, {1, 1, 1});
    auto& itemListener = item.addComponent<Listener>(log);
    // The box's underside starts at y = 0.5. The 100 steps make 2 s, time to fall that far and
    // then lie on the floor, where a contact raised again while touching would add entries and
    // fail the match below.
    steps(100);
    EXPECT_THAT(log, ::testing::UnorderedElementsAre("Floor contact Item", "Item contact Floor"));
    EXPECT_EQ(itemListener.lastContact.collider, ground.getComponent<engine::BoxCollider>());
    // The floor has no Rigidbody, so the body is null while the collider and otherObject are still
    // filled in.
    EXPECT_EQ(itemListener.lastContact.body, nullptr);
    // The normal heard by the item points from the floor towards it, hence +1 in y.
    EXPECT_NEAR(itemListener.lastContact.normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(itemListener.lastContact.point.y, 0.0f, 0.05f);
    EXPECT_NEAR(item.transform().position().y, 0.5f, 0.05f);
    (void)rb;
}

TEST_F(NotificationTest, DisabledColliderTakesNoContacts) {
    std::vector<std::string> log;
    engine::SceneObject& ground = floor();
    ground.getComponent<engine::BoxCollider>()->setEnabled(false);
    engine::SceneObject& item = object("Item", {0, 1, 0});
    box(item, {1, 1, 1});
    item.addComponent<engine::Rigidbody>();
    item.addComponent<Listener>(log);
    steps(60);
    EXPECT_TRUE(log.empty());
    // Had the floor held it, the 1 m box would rest at y = 0.5.
    EXPECT_LT(item.transform().position().y, -1.0f);
}

TEST_F(NotificationTest, DestroyedTriggerHearsNoMore) {
    std::vector<std::string> log;
    engine::SceneObject& zone = object("Zone", {0, 0, 0});
    box(zone, {2, 2, 2}).setTrigger(true);
    zone.addComponent<Listener>(log);
    engine::SceneObject& ball = object("Ball", {0, 0, 0});
    ball.addComponent<engine::SphereCollider>().setRadius(0.25f);
    ball.addComponent<engine::Rigidbody>().setKinematic(true);
    steps(1);
    // The ball carries no Listener, so its entry logs the zone's side alone.
    ASSERT_EQ(log.size(), 1u);
    runtime.destroy(zone);
    // Stepped with no runtime.frame() after the destroy: the zone must fall silent at once, with
    // neither a stay nor an exit for the ball still inside it.
    steps(1);
    EXPECT_EQ(log.size(), 1u);
}

}  // namespace

/// What a kinematic body moved into something hears, by what that is.
struct KinematicCase {
    const char* name;  ///< for the test name
    // Static and Trigger get no Rigidbody in the test; the other two differ in setKinematic.
    enum Other { Static, Kinematic, Dynamic, Trigger } other;
    std::vector<std::string> heard;  ///< the log after the move, both sides

    friend void PrintTo(const KinematicCase& c, std::ostream* os) { *os << c.name; }
};

class KinematicPairTest : public PhysicsFixture, public ::testing::WithParamInterface<KinematicCase> {};

TEST_P(KinematicPairTest, AKinematicBodyMeetsOnlyWhatCanMove) {
    // Nothing moves a static or kinematic solid, so two of them raise no contact (an animated
    // bone in an enemy's capsule, a leg in the floor); a dynamic body and a trigger still hear it.
    const KinematicCase& c = GetParam();
    std::vector<std::string> log;
    engine::SceneObject& other = object("Other", {0, 0, 0});
    auto& shape = box(other, {1, 1, 1});
    if (c.other == KinematicCase::Trigger) shape.setTrigger(true);
    if (c.other == KinematicCase::Kinematic || c.other == KinematicCase::Dynamic) {
        auto& rb = other.addComponent<engine::Rigidbody>();
        rb.setKinematic(c.other == KinematicCase::Kinematic);
        // Without gravity a dynamic Other is still at the origin when the bone arrives.
        rb.setUseGravity(false);
    }
    other.addComponent<Listener>(log);
    engine::SceneObject& bone = object("Bone", {-3, 0, 0});
    box(bone, {0.5f, 0.5f, 0.5f});
    bone.addComponent<engine::Rigidbody>().setKinematic(true);
    bone.addComponent<Listener>(log);
    steps(1);
    ASSERT_TRUE(log.empty());
    for (int i = 1; i <= 6; ++i) {  // walks in a step at a time, as the animation moves it
        // The half sizes add up to 0.75, so the boxes overlap once the centres are closer than
        // that. The fourth move stops at x = -0.8, just short; the fifth reaches -0.25 and the
        // sixth 0.3. A trigger thus hears one enter and then one stay.
        bone.transform().setPosition({-3.0f + 0.55f * static_cast<float>(i), 0, 0});
        steps(1);
    }
    EXPECT_EQ(log, c.heard);
}

// The last argument builds the test names from the case names, which must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, KinematicPairTest,
    ::testing::Values(KinematicCase{"static", KinematicCase::Static, {}},
                      KinematicCase{"kinematic", KinematicCase::Kinematic, {}},
                      KinematicCase{"dynamic", KinematicCase::Dynamic, {"Other contact Bone", "Bone contact Other"}},
                      KinematicCase{"trigger", KinematicCase::Trigger, {"Other enter Bone", "Bone enter Other", "Other stay Bone", "Bone stay Other"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NotificationTest, AKinematicBodyTurnedDynamicInTheFloorMeetsItAtOnce) {
    // A ragdoll's bone goes limp where its animation left it, partly in the floor.
    std::vector<std::string> log;
    engine::SceneObject& ground = floor();
    ground.addComponent<Listener>(log);
    // Half the box is 0.2, so its underside is at y = -0.1, 0.1 m deep in the floor.
    engine::SceneObject& bone = object("Bone", {0, 0.1f, 0});
    box(bone, {0.4f, 0.4f, 0.4f});
    auto& rb = bone.addComponent<engine::Rigidbody>();
    rb.setKinematic(true);
    bone.addComponent<Listener>(log);
    steps(3);
    EXPECT_TRUE(log.empty()) << "a kinematic bone in the floor touches nothing";
    rb.setKinematic(false);
    // The overlap is older than the switch to dynamic, yet the very next step must report it as a
    // new contact.
    steps(1);
    EXPECT_THAT(log, ::testing::UnorderedElementsAre("Floor contact Bone", "Bone contact Floor"));
    steps(30);
    EXPECT_NEAR(bone.transform().position().y, 0.2f, 0.03f) << "it is pushed out and rests on the floor";
}
