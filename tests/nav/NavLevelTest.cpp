// A shipped level: loading it bakes its navigation mesh, and an agent finds its way across it.

#include <gtest/gtest.h>

#include "engine/content/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Runtime.h"
#include "src/GameTypes.h"

using engine::Vec3;

namespace {

TEST(NavLevelTest, LoadingLevelThreeBakesAMeshAnAgentWalksToTheMainZone) {
    Tarvex::registerGameTypes();
    engine::ContentLibrary lib(TARVEX_CONTENT_DIR);
    const auto settings = lib.loadProjectSettings();
    ASSERT_TRUE(settings);
    lib.setSettings(*settings);
    engine::Runtime runtime(*settings);
    auto navSettings = lib.load<engine::NavMeshSettings>("data/nav/NavMeshSettings.json");
    ASSERT_TRUE(navSettings);
    engine::NavWorld nav(runtime, *navSettings);
    engine::PhysicsWorld physics(runtime);
    engine::log::Capture quiet;  // the level complains that it has no player
    runtime.setSceneSource(&lib);
    runtime.loadScene("Level_3");
    runtime.frame(0.02f);
    ASSERT_TRUE(nav.hasMesh()) << "the load bakes the mesh";

    // From the player's start to the main zone, inside the walls of the level.
    const Vec3 start{0, 0, 0};
    const Vec3 zone{2, 0, 20};
    auto length = nav.pathLength(start, zone);
    ASSERT_TRUE(length);
    EXPECT_GE(*length, engine::distance(start, zone) - 0.01f);
    EXPECT_FALSE(nav.nearestPoint({4, 0, 45}, 1.0f)) << "nothing walkable beyond the north wall";

    engine::SceneObject& enemy = runtime.createObject("Enemy");
    enemy.transform().setPosition(start);
    auto& agent = enemy.addComponent<engine::NavMeshAgent>();
    agent.setStoppingDistance(1.0f);
    ASSERT_TRUE(agent.setDestination(zone));
    // The level's time controller slows the world while the player stands still: frames of a
    // fifth of a second still make about one physics step each.
    for (int i = 0; i < 600 && agent.remainingDistance() > 1.0f; ++i) runtime.frame(0.2f);
    EXPECT_LE(agent.remainingDistance(), 1.0f);
    EXPECT_LT(engine::distance(enemy.transform().position(), zone), 1.2f);
}

}  // namespace
