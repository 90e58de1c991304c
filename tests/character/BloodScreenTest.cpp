// The blood image flashes on every hit for a quarter of a real second, whatever the time scale
// (the level runs at the idle 0.1 here); overlapping flashes end with the first.

#include "engine/scene/Runtime.h"
#include "engine/ui/Image.h"
#include "src/game/GameManager.h"
#include "src/ui/BloodScreenController.h"
#include "tests/character/PlayerFixture.h"

namespace charactertest {
namespace {

using Tarvex::Runtime::InterfaceSystem::BloodScreenController;

class BloodScreenTest : public PlayerFixture {
protected:
    void SetUp() override {
        startLevel();
        engine::SceneObject& game = Orbin::CameraSystem::CameraManager::Instance()->object();
        auto* controller = game.getComponentInChildren<BloodScreenController>(true);
        ASSERT_NE(controller, nullptr);
        image = controller->BloodScreen();
        ASSERT_NE(image, nullptr);
        ASSERT_FALSE(image->isEnabled());
    }

    /// The default curve, 1 − (3u² − 2u³), at real time t into a 0.25 s flash.
    static float fade(float t) {
        const float u = t / 0.25f;
        return 1.0f - (3 * u * u - 2 * u * u * u);
    }

    engine::Image* image = nullptr;
};

TEST_F(BloodScreenTest, AHitFlashesAtFullOpacityAndFadesOutOnRealTime) {
    ASSERT_NEAR(timeScale(), 0.1f, 1e-3f);
    player()->ReceiveDamage(10);
    EXPECT_TRUE(image->isEnabled());
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
    frames(6);
    EXPECT_TRUE(image->isEnabled());
    EXPECT_NEAR(image->color.a, fade(0.1f), 1e-3f);
    frames(10);
    EXPECT_FALSE(image->isEnabled());
}

TEST_F(BloodScreenTest, ASecondHitIsCutShortWhenTheFirstFlashEnds) {
    player()->ReceiveDamage(10);
    frames(6);
    player()->ReceiveDamage(10);
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
    frames(10);  // 0.15 s later the first flash ends and hides the image for both
    EXPECT_FALSE(image->isEnabled());
    frames(10);
    EXPECT_FALSE(image->isEnabled());
}

TEST_F(BloodScreenTest, TheKillingHitFlashesToo) {
    player()->ReceiveDamage(300);
    EXPECT_TRUE(image->isEnabled());
}

TEST_F(BloodScreenTest, OneCreatedDuringALevelFollowsOnlyThatLevelsCharacter) {
    engine::SceneObject& late = session->runtime().createObject("LateBlood", &Orbin::CameraSystem::CameraManager::Instance()->transform());
    auto& lateImage = late.addComponent<engine::Image>();
    late.addComponent<BloodScreenController>();
    EXPECT_FALSE(lateImage.isEnabled());
    player()->ReceiveDamage(300);
    EXPECT_TRUE(lateImage.isEnabled());

    engine::Ref<Character> first = *player();
    GameManager::Instance()->GoToGamePlay();
    ASSERT_TRUE(runUntil([&] { return !first && player() != nullptr; }));
    frames(20);
    player()->ReceiveDamage(10);
    EXPECT_TRUE(image->isEnabled());
    EXPECT_FALSE(lateImage.isEnabled());
}

}  // namespace
}  // namespace charactertest
