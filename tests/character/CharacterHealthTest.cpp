// The player's health: every hit lowers it without clamping and is announced; the hit that takes
// it to 0 or below ends the level as lost, and a dead player takes no more damage.

#include <vector>

#include "src/game/GameManager.h"
#include "tests/character/PlayerFixture.h"

namespace charactertest {
namespace {

using Orbin::WindowsManager::Windows;

struct Finish {
    bool won;
    int place;
};

class CharacterHealthTest : public PlayerFixture {
protected:
    void TearDown() override {
        GameManager::LevelFinished.unsubscribe(finishToken);
        PlayerFixture::TearDown();
    }

    /// Starts a level with the given maximum health and records every change and finish.
    void startRecording(float maxHealth) {
        startLevel(maxHealth);
        player()->onHealthChange.subscribe([this](Character&, float health) { changes.push_back(health); });
        finishToken = GameManager::LevelFinished.subscribe([this](bool won, int place, int) { finishes.push_back({won, place}); });
    }

    std::vector<float> changes;    ///< healths announced, in order
    std::vector<Finish> finishes;  ///< level finishes seen
    engine::SubscriptionToken finishToken{};
};

TEST_F(CharacterHealthTest, StartsAliveAtTheMaximumOfItsData) {
    startLevel();
    ASSERT_NE(player(), nullptr);
    EXPECT_TRUE(player()->IsAlive());
    EXPECT_FLOAT_EQ(player()->Health(), 300.0f);
    EXPECT_NE(player()->GetTimeController(), nullptr);
}

TEST_F(CharacterHealthTest, ThreeHitsOfOneEndTheLevelLostAndAFourthDoesNothing) {
    startRecording(3);
    Character& character = *player();
    character.ReceiveDamage(1);
    character.ReceiveDamage(1);
    EXPECT_TRUE(character.IsAlive());
    EXPECT_TRUE(finishes.empty());
    character.ReceiveDamage(1);
    EXPECT_EQ(changes, (std::vector<float>{2, 1, 0}));
    EXPECT_FALSE(character.IsAlive());
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_FALSE(finishes[0].won);
    EXPECT_EQ(finishes[0].place, 1);

    character.ReceiveDamage(1);
    EXPECT_EQ(changes.size(), 3u);
    EXPECT_EQ(finishes.size(), 1u);
    EXPECT_FLOAT_EQ(character.Health(), 0.0f);
    frames(2);
    EXPECT_TRUE(shown(Windows::Result));
}

TEST_F(CharacterHealthTest, OneBigHitGoesBelowZeroAndEndsTheLevel) {
    startRecording(3);
    player()->ReceiveDamage(5);
    EXPECT_EQ(changes, (std::vector<float>{-2}));
    EXPECT_FLOAT_EQ(player()->Health(), -2.0f);
    EXPECT_FALSE(player()->IsAlive());
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_FALSE(finishes[0].won);
}

TEST_F(CharacterHealthTest, WhenTheLevelFinishesTheCameraGoesBackToTheManagerWhereItWas) {
    startRecording(3);
    auto& manager = *Orbin::CameraSystem::CameraManager::Instance();
    engine::Transform& camera = manager.GameplayCamera()->transform();
    ASSERT_EQ(camera.parent(), player()->cameraAnchor.get());
    const engine::Vec3 before = camera.position();
    player()->ReceiveDamage(3);
    EXPECT_EQ(camera.parent(), &manager.transform());
    EXPECT_NEAR(camera.position().x, before.x, 1e-4f);
    EXPECT_NEAR(camera.position().y, before.y, 1e-4f);
    EXPECT_NEAR(camera.position().z, before.z, 1e-4f);
}

}  // namespace
}  // namespace charactertest
