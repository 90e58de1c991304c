// The level controller keeps the aim target on the guide path three units ahead of the player.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "src/GameTypes.h"
#include "src/character/Character.h"
#include "src/level/LevelBuilder.h"
#include "src/level/LevelController.h"

using Tarvex::Runtime::CharacterSystem::Character;
using Tarvex::Runtime::LevelSystem::LevelController;

namespace {

// Runs a level controller in a bare engine runtime on a hand-made path and checks where it puts
// the cart that is its aim target. SetUp() creates the builder, path, cart and level; a test then
// spawns a player in a known pose, runs frames and reads the cart back. The controller is
// registered with the builder by the time SetUp() ends, before a frame has run.
class LevelControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Tarvex::registerGameTypes();
        runtime.createObject("Builder").addComponent<LevelBuilder>();
        // A U-shaped path: out along +Z, across, and back along −Z.
        auto& pathObject = runtime.createObject("Path");
        path = &pathObject.addComponent<engine::WaypointPath>();
        path->waypoints = {{{0, 0, 0}}, {{0, 0, 10}}, {{10, 0, 10}}, {{10, 0, 0}}};
        cart = &runtime.createObject("Cart").addComponent<engine::PathCart>();
        cart->path = *path;
        auto& levelObject = runtime.createObject("Level");
        // Inactive while the component is added, so the controller has its path and cart before
        // the object goes active.
        levelObject.setActive(false);
        level = &levelObject.addComponent<LevelController>();
        level->path = *path;
        level->cart = *cart;
        levelObject.setActive(true);
    }

    Character& spawnPlayer(engine::Vec3 at, float headingDegrees) {
        auto& o = runtime.createObject("Player");
        o.transform().setPosition(at);
        o.transform().setEulerAngles({0, headingDegrees, 0});
        auto& c = o.addComponent<Character>();
        return c;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) runtime.frame(1.0f / 60);
    }

    engine::Runtime runtime;
    engine::WaypointPath* path = nullptr;
    engine::PathCart* cart = nullptr;
    LevelController* level = nullptr;
};

}  // namespace

TEST_F(LevelControllerTest, RegistersWithTheBuilderAndReadsTheSamplingSteps) {
    EXPECT_EQ(LevelBuilder::Instance()->Level(), level);
    EXPECT_EQ(Tarvex::Runtime::LevelSystem::IPlayerLevel::current.get(), level) << "the player's level, for the character";
    EXPECT_EQ(level->Steps(), path->resolution);
    EXPECT_EQ(level->AimTarget(), &cart->transform());
}

TEST_F(LevelControllerTest, TheCartFollowsThreeUnitsAheadAndStaysWhenThePlayerStandsStill) {
    Character& player = spawnPlayer({0, 0, 2}, 0);  // facing +Z, aim point (0, 0, 5)
    frames(1);
    ASSERT_EQ(level->GetCharacter(), &player);
    // The position counts waypoints: z = 5 is halfway along the first leg, from 0 to 10, so about
    // 0.5.
    EXPECT_GT(cart->position, 0.3f);
    EXPECT_LT(cart->position, 0.7f);
    EXPECT_NEAR(cart->transform().position().z, 5.0f, 0.1f);
    // Facing along the path (+Z).
    EXPECT_GT(cart->transform().forward().z, 0.9f);
    const float held = cart->position;
    // Half a second with the player at rest must not let the cart creep on.
    frames(30);
    EXPECT_FLOAT_EQ(cart->position, held);
}

TEST_F(LevelControllerTest, TurningAroundFindsAnEarlierStretchOfThePath) {
    Character& player = spawnPlayer({10, 0, 3}, 180);  // on the last leg, facing −Z: aim (10, 0, 0)
    frames(1);
    // The aim point is the last of the four waypoints, index 3.
    EXPECT_NEAR(cart->position, 3.0f, 0.05f);
    player.transform().setEulerAngles({0, 0, 0});  // turn round: aim (10, 0, 6), earlier on the leg
    frames(1);
    // z = 6 is four tenths of the way from z = 10 down to 0, so 2 + 0.4; the cart has to move
    // back.
    EXPECT_NEAR(cart->position, 2.4f, 0.1f);
    EXPECT_LT(cart->position, 3.0f);
}

TEST_F(LevelControllerTest, WithoutACharacterTheFrameFailsAndTheCartStays) {
    // The failed update is logged and does not end the run: both frames return.
    engine::log::Capture log;
    frames(2);
    EXPECT_TRUE(log.contains("Level (LevelController) update(): a registered character is missing", engine::log::Level::error));
    EXPECT_FLOAT_EQ(cart->position, 0.0f);
}

TEST_F(LevelControllerTest, RegisterPlayerRaisesOnCharacterSpawn) {
    std::vector<Character*> spawned;
    // Subscribed before the spawn so the event is not missed; comparing the whole list also
    // catches a second raise.
    level->onCharacterSpawn.subscribe(*level, [&](Character& c) { spawned.push_back(&c); });
    Character& player = spawnPlayer({0, 0, 0}, 0);
    frames(1);
    EXPECT_EQ(spawned, std::vector<Character*>{&player});
}
