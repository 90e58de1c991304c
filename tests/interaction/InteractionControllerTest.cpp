// Taps in the shipped first level, through the real input canvas: what an empty-hand tap does
// by what lies under the finger and how far, the pull-in of a grabbed item one physics step at
// a time under the grab lock, and taps with something in hand (burst, then the held thing's
// action; a thing that throws itself empties the hand).

#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/physics/PhysicsWorld.h"
#include "tests/interaction/InteractionFixture.h"

namespace interactiontest {
namespace {

class InteractionControllerTest : public InteractionFixture {
protected:
    void SetUp() override {
        startStill();
        interaction().onPull.subscribe(interaction(), [this] { ++pulls; });
        interaction().onGrab.subscribe(interaction(), [this](IInteractable&) {
            grabs.push_back({timeScale(), timeController().IsLocked()});
        });
        interaction().onThrow.subscribe(interaction(), [this] { ++throws; });
    }

    /// Grabs a new item 3 units away and waits for it to arrive.
    TestItem& grabOne(bool throws = false) {
        TestItem& item = placeItem(3.0f, throws);
        tapCentre();
        EXPECT_TRUE(untilArrived());
        EXPECT_EQ(interaction().Interactable(), &item);
        return item;
    }

    int pulls = 0;
    int throws = 0;
    struct Grab {
        float timeScale;  ///< when onGrab was raised
        bool locked;      ///< the grab lock was still held
    };
    std::vector<Grab> grabs;
};

TEST_F(InteractionControllerTest, AnEmptyHandTapPunchesWhatIsDamageableWithinReach) {
    struct Case {
        const char* name;
        const char* tag;
        float distance;  ///< of the thing's near face along the ray
        bool drag;
        std::vector<float> damage;  ///< what the thing takes
    };
    const Case cases[] = {
        {"an enemy 4 units away takes the fist's damage", "Enemy", 4.0f, false, {100.0f}},
        {"an enemy 6 units away is out of reach", "Enemy", 6.0f, false, {}},
        {"a dragged tap never acts", "Enemy", 4.0f, true, {}},
        {"the player's tag is damageable too", "Player", 2.0f, false, {100.0f}},
        {"a bullet is damageable", "Bullet", 2.0f, false, {100.0f}},
        {"an untagged thing is left alone", "Untagged", 2.0f, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& target = place("Target", c.tag, c.distance);
        auto& hurt = target.addComponent<TestDamageable>();
        tap(centre(), c.drag);
        EXPECT_EQ(hurt.received, c.damage);
        EXPECT_EQ(pulls, 0);
        EXPECT_FALSE(timeController().IsLocked()) << "neither a punch nor a miss takes a lock";
        session->runtime().destroy(target);
        frames(1);
    }
}

TEST_F(InteractionControllerTest, AnItemWithinReachIsPulledInAndOneOutOfReachOrWithoutAnInteractableIsNot) {
    // An "Item" without an IInteractable starts a pull-in that ends at once: no event, no lock.
    engine::SceneObject& bare = place("Bare", "Item", 2.0f);
    bare.addComponent<TestDamageable>();
    tapCentre();
    EXPECT_FALSE(interaction().IsPulling());
    EXPECT_EQ(pulls, 0);
    EXPECT_EQ(interaction().Interactable(), nullptr);
    EXPECT_TRUE(bare.getComponent<TestDamageable>()->received.empty()) << "an item is grabbed, never punched";
    session->runtime().destroy(bare);
    frames(1);

    TestItem& far = placeItem(6.0f);
    tapCentre();
    EXPECT_FALSE(interaction().IsPulling());
    session->runtime().destroy(far.object());
    frames(1);

    placeItem(4.0f);
    tapCentre();
    EXPECT_TRUE(interaction().IsPulling());
    EXPECT_EQ(pulls, 1);
}

TEST_F(InteractionControllerTest, ThePullInCoversStepOverDistanceAndSnapsWithinRootHalf) {
    // grabSpeed 5, step 0.02: each step covers 25 × 0.02 ÷ d = 0.5 ÷ d of the distance d, and
    // the step after the distance falls to √0.5 or less puts the item on the anchor.
    TestItem& item = placeItem(4.0f);
    engine::Transform& anchor = *interaction().grabAnchor;
    auto distance = [&] { return engine::length(anchor.position() - item.transform().position()); };
    const float start = distance();
    ASSERT_GT(start, 3.0f);

    std::vector<float> seen;  // the distance after each pass, first the one inside the tap
    fingers({{0.5 / 60, {Type::down, 1, centre()}}, {1.5 / 60, {Type::up, 1, centre()}},
             {10.5 / 60, {Type::down, 2, {10, 10}}}, {20.5 / 60, {Type::up, 2, {10, 10}}}});
    for (int frame = 0; frame < 600 && grabs.empty(); ++frame) {
        frames(1);
        if (interaction().IsPulling()) {
            EXPECT_FLOAT_EQ(timeScale(), 0.5f) << "the grab lock holds whatever the fingers do (frame " << frame << ")";
        }
        const float d = distance();
        if (std::abs(d - (seen.empty() ? start : seen.back())) > 1e-5f) seen.push_back(d);
    }
    ASSERT_EQ(grabs.size(), 1u);

    std::vector<float> expected;
    for (float d = start; d > 0.0f;) {
        d = d * d <= 0.5f ? 0.0f : d - 0.5f / d;
        expected.push_back(d);
    }
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], expected[i], 1e-3f) << "pass " << i;
    EXPECT_NEAR(expected.front(), start - 0.5f / start, 1e-6f);

    EXPECT_EQ(interaction().Interactable(), &item);
    EXPECT_EQ(item.transform().parent(), &anchor);
    EXPECT_EQ(item.object().layer(), anchor.object().layer()) << "drawn by the hand camera";
    EXPECT_TRUE(item.getComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_FALSE(item.getComponent<engine::BoxCollider>()->isEnabled());
    // onGrab came while the lock still held; then the time scale fell to the movement value.
    EXPECT_FLOAT_EQ(grabs[0].timeScale, 0.5f);
    EXPECT_TRUE(grabs[0].locked);
    EXPECT_FALSE(timeController().IsLocked());
    EXPECT_NEAR(timeScale(), 0.1f, 1e-6f);
}

TEST_F(InteractionControllerTest, ATapDuringAPullInDoesNothing) {
    TestItem& first = placeItem(4.0f);
    tapCentre();
    ASSERT_TRUE(interaction().IsPulling());
    TestItem& second = placeItem(2.0f);
    const engine::Vec3 secondAt = second.transform().position();
    tapCentre();
    EXPECT_EQ(pulls, 1);
    EXPECT_TRUE(first.taps.empty());
    ASSERT_TRUE(untilArrived());
    EXPECT_EQ(interaction().Interactable(), &first);
    EXPECT_EQ(second.transform().position(), secondAt);
}

TEST_F(InteractionControllerTest, HoldingATapStartsTheBurstAndThenActs) {
    TestItem& item = grabOne();
    const engine::Vec2 at{700, 300};
    tap(at);
    ASSERT_EQ(item.taps.size(), 1u);
    EXPECT_FLOAT_EQ(item.taps[0].timeScale, 1.0f) << "the burst is on before the held thing acts";
    EXPECT_EQ(item.taps[0].position, at) << "the held thing aims with the tap it reads";
    EXPECT_TRUE(timeController().IsLocked());
    frames(15);  // the quarter of a real second is over
    EXPECT_FALSE(timeController().IsLocked());

    tap(at, true);
    EXPECT_EQ(item.taps.size(), 1u) << "a drag does not act, held or not";
}

TEST_F(InteractionControllerTest, AThingThatThrowsItselfEmptiesTheHandWhereItWas) {
    TestItem& item = grabOne(true);
    const int defaultLayer = 0;
    const engine::Vec3 at = item.transform().position();
    tapCentre();
    EXPECT_EQ(throws, 1);
    EXPECT_EQ(interaction().Interactable(), nullptr);
    EXPECT_EQ(item.transform().parent(), nullptr);
    EXPECT_EQ(item.object().layer(), defaultLayer) << "back on its own layer";
    EXPECT_NEAR(engine::length(item.transform().position() - at), 0.0f, 0.05f) << "let go where it was held";
    frames(30);
    EXPECT_LT(item.transform().position().y, at.y) << "simulated again";

    // The hand is empty again: the next tap on an item grabs.
    placeItem(3.0f);
    tapCentre();
    EXPECT_TRUE(interaction().IsPulling());
}

TEST_F(InteractionControllerTest, AnItemDestroyedInFlightReleasesTheLockAndEmptiesTheHand) {
    TestItem& item = placeItem(4.0f);
    tapCentre();
    ASSERT_TRUE(interaction().IsPulling());
    session->runtime().destroy(item.object());
    ASSERT_TRUE(untilArrived(60));
    EXPECT_EQ(interaction().Interactable(), nullptr);
    EXPECT_TRUE(grabs.empty());
    EXPECT_EQ(throws, 1) << "the hand is told it is empty";
    EXPECT_FALSE(timeController().IsLocked());
}

TEST_F(InteractionControllerTest, TheRunReportNamesWhatTheHandHolds) {
    auto held = [&] { return nlohmann::json::parse(session->report())["held"]; };
    EXPECT_TRUE(held().is_null());
    grabOne(true);
    EXPECT_EQ(held(), "TestItem");
    tapCentre();
    EXPECT_TRUE(held().is_null());
}

}  // namespace
}  // namespace interactiontest
