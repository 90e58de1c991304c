// The player's movement in the shipped first level: the level template's controller takes the
// gameplay camera and the content's turn smoothing, walks on the pad's axes at the time scale
// the time controller sets, and stops when the level finishes.

#include "src/character/FirstPersonController.h"
#include "src/game/GameManager.h"
#include "tests/character/PlayerFixture.h"

namespace charactertest {
namespace {

using Tarvex::Runtime::CharacterSystem::FirstPersonController;

class PlayerMovementTest : public PlayerFixture {
protected:
    void SetUp() override { startLevel(); }

    static FirstPersonController& movement() { return *player()->GetFirstPersonController(); }
    static engine::Vec3 position() { return player()->transform().position(); }
};

TEST_F(PlayerMovementTest, TheLevelsPlayerCarriesTheCameraAndTheContentSmoothing) {
    ASSERT_NE(player()->GetFirstPersonController(), nullptr);
    EXPECT_TRUE(movement().isActiveAndEnabled());
    EXPECT_FLOAT_EQ(movement().targetLook.rotationSmooth, 3.0f);
    EXPECT_TRUE(movement().targetLook.initialized);
    EXPECT_EQ(movement().targetLook.look.get(), &player()->transform());
    EXPECT_NE(movement().targetLook.target.get(), nullptr);
    // The time controller runs the level in slow motion with no finger down.
    EXPECT_FLOAT_EQ(timeScale(), 0.1f);
}

TEST_F(PlayerMovementTest, SteeringMovesThePlayerAndTheLevelsEndStopsIt) {
    steer(1);
    // The axes reach Input at the next physics step (every 0.2 real s in slow motion).
    ASSERT_TRUE(runUntil([] { return movement().Input().x == 1.0f; }, 60));
    const engine::Vec3 from = position();
    frames(60);
    EXPECT_GT(engine::length(engine::horizontal(position() - from)), 0.1f);

    GameManager::Instance()->GoToResult(true, 1);
    EXPECT_FALSE(movement().isEnabled());
    const engine::Vec3 stopped = position();
    frames(60);
    EXPECT_EQ(position(), stopped);
}

}  // namespace
}  // namespace charactertest
