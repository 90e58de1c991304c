// The first-person hand of the shipped player: the pose it starts in, the cross-fades on pull,
// grab and throw (an eighth of the target state's length with the default data), and the IK
// pass pinning the right hand to the fist anchor or the held thing's grip.

#include <fstream>

#include "engine/anim/Animator.h"
#include "engine/render/CameraData.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "tests/game/GameFixture.h"
#include "tests/interaction/InteractionFixture.h"

namespace interactiontest {
namespace {

class HandGestureTest : public InteractionFixture {
protected:
    static engine::Animator& hand() {
        auto* a = player()->getComponentInChildren<engine::Animator>();
        EXPECT_NE(a, nullptr);
        return *a;
    }
    static engine::Transform& handBone() { return *player()->transform().find("CameraAnchor")->find("Hand")->find("UpperArm.R")->find("LowerArm.R")->find("Hand.R"); }
    static int id(const char* state) { return engine::Animator::stringToHash(state); }
};

TEST_F(HandGestureTest, TheShippedPlayerStartsWithItsPistolInThePistolPoseWithoutAFade) {
    startStill(false);
    IInteractable* held = interaction().Interactable();
    ASSERT_NE(held, nullptr);
    engine::SceneObject& pistol = held->ItemTransform().object();
    EXPECT_EQ(pistol.name(), "Pistol");
    EXPECT_EQ(held->Type(), ItemAnimationType::Pistol);
    EXPECT_TRUE(pistol.getComponent<engine::Rigidbody>()->isKinematic()) << "frozen in the hand";
    EXPECT_FALSE(pistol.getComponent<engine::Rigidbody>()->useGravity());
    EXPECT_FALSE(pistol.getComponent<engine::Collider>()->isEnabled());
    EXPECT_EQ(pistol.layer(), interaction().grabAnchor->object().layer()) << "drawn by the hand camera";
    EXPECT_EQ(hand().currentStateId(), id("Pistol"));
    EXPECT_FALSE(hand().isInTransition());
}

TEST_F(HandGestureTest, APlayerWithoutAStartingItemStartsInAFistWithoutAFade) {
    const auto player = copyContent() / "templates" / "player" / "Player.json";
    std::string text = tarvex_test::readFile(player);
    const std::string pistol = R"({"template": "templates/items/Pistol.json", "name": "Pistol"})";
    ASSERT_NE(text.find(pistol), std::string::npos);
    text.erase(text.find(pistol), pistol.size());
    std::ofstream(player) << text;
    startStill(false);
    EXPECT_EQ(interaction().Interactable(), nullptr);
    EXPECT_EQ(hand().currentStateId(), id("Fist"));
    EXPECT_FALSE(hand().isInTransition());
}

TEST_F(HandGestureTest, PullGrabAndThrowCrossFadeForAnEighthOfTheTargetsLength) {
    startStill();
    // The hand's clips last 0.5 s, so each fade lasts 0.0625 s of scaled time.
    auto fadesTo = [&](const char* state) {
        EXPECT_EQ(hand().currentStateId(), id(state));
        EXPECT_TRUE(hand().isInTransition());
    };
    placeItem(3.0f, true);
    tapCentre();
    ASSERT_TRUE(interaction().IsPulling());
    fadesTo("Grab");
    // At the grab time scale 0.5 a frame is 1/120 s: 0.0625 s is 7.5 frames.
    frames(7);
    EXPECT_TRUE(hand().isInTransition());
    frames(1);
    EXPECT_FALSE(hand().isInTransition());

    ASSERT_TRUE(runUntil([] { return interaction().Interactable() != nullptr; }));
    frames(1);
    fadesTo("Pistol");
    tapCentre();
    ASSERT_EQ(interaction().Interactable(), nullptr);
    fadesTo("Fist");
}

TEST_F(HandGestureTest, TheRightHandIsPinnedToTheFistAnchorOrTheHeldGrip) {
    startStill();
    frames(2);
    const engine::Transform& fist = *interaction().FistAnchor();
    EXPECT_LT(engine::length(handBone().position() - fist.position()), 0.005f);

    TestItem& item = placeItem(3.0f);
    tapCentre();
    ASSERT_TRUE(untilArrived());
    frames(1);
    EXPECT_LT(engine::length(handBone().position() - item.GrabAnchor()->position()), 0.005f);
    const float turn = engine::angle(handBone().rotation(), item.GrabAnchor()->rotation());
    EXPECT_LT(turn, 1.0f) << "degrees";
}

TEST_F(HandGestureTest, TheHandAndWhatItHoldsAreDrawnOnlyByTheHandCameraOverTheWorld) {
    startStill(false);
    auto* arm = player()->getComponentInChildren<engine::SkinnedMeshRenderer>();
    ASSERT_NE(arm, nullptr);
    const int layer = arm->object().layer();
    const engine::Camera& world = camera();
    EXPECT_FALSE(world.cullingMask.contains(layer)) << "the world camera would draw the arm into walls";
    const auto* stack = world.getComponent<engine::CameraData>();
    ASSERT_NE(stack, nullptr);
    ASSERT_FALSE(stack->cameraStack.empty());
    const engine::Camera* hand = stack->cameraStack.front().get();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getComponent<engine::CameraData>()->renderType, engine::CameraRenderType::Overlay);
    EXPECT_EQ(hand->cullingMask, engine::LayerMask::of(layer));
    EXPECT_EQ(hand->transform().parent(), &world.transform()) << "it looks where the world camera looks";
    // And zooms with it (a frame behind at most), so a held thing does not jump on a grab or throw.
    camera().fieldOfView = 70.0f;
    frames(1);
    EXPECT_NEAR(hand->fieldOfView, world.fieldOfView, 1.5f);
    EXPECT_LT(hand->fieldOfView, 75.0f);
    std::vector<engine::Renderer*> held;
    interaction().Interactable()->ItemTransform().object().getComponentsInChildren(held);
    ASSERT_FALSE(held.empty());
    for (const engine::Renderer* r : held) EXPECT_EQ(r->object().layer(), layer) << r->displayName();
}

}  // namespace
}  // namespace interactiontest
