// The ranged enemy: the walk to its fire point, the range test on the squared distance, the
// line of sight along its barrel, and the recoil that holds it still.

#include "tests/enemies/EnemiesFixture.h"

namespace enemiestest {
namespace {

class RangedEnemyTest : public EnemiesFixture {
protected:
    /// Wakes the zone as the player walking in would.
    static void activate(GameZone& z) { z.onActivate.raise(z); }
};

TEST_F(RangedEnemyTest, TheSquaredDistanceDecidesWhetherItStopsOrChases) {
    struct Case {
        const char* what;
        float distance;
        Enemy::State state;
        bool walking;
    };
    const Case cases[] = {
        {"3 m: d² 9 is within 10", 3.0f, Enemy::State::Aiming, false},
        {"3.2 m: d² 10.24 is beyond 10", 3.2f, Enemy::State::Idle, true},
    };
    for (const Case& c : cases) {
        // A wall between them keeps the enemy from seeing (and shooting) the player.
        engine::SceneObject& wallObject = wall("Wall", {0, 1.5f, 1.5f}, {3, 3, 0.2f});
        bake();
        GameZone& z = zone();
        RangedEnemy& e = ranged(z, {0, 0, 0});
        Character& p = player({0, 0, c.distance});
        frames(1);
        activate(z);
        frames(3);
        ASSERT_TRUE(e.FireReady()) << c.what << ": its fire point is where it stands";
        EXPECT_EQ(e.GetState(), c.state) << c.what;
        EXPECT_EQ(e.Agent()->updatePosition(), c.walking) << c.what;
        EXPECT_EQ(shots(), 0) << c.what;
        EXPECT_NEAR(e.Agent()->destination().z, c.distance, 0.3f) << c.what << ": it heads for the player";
        for (engine::SceneObject* o : {&z.object(), &p.object(), &wallObject}) runtime.destroy(*o);
        frames(1);
        // The camera went with the player's camera anchor.
        cameras->gameplayCamera.reset(&runtime.createObject("Camera").addComponent<engine::Camera>());
    }
}

TEST_F(RangedEnemyTest, NoShotBeforeTheZoneWakesItNorWhileItWalksToItsFirePoint) {
    bake();
    GameZone& z = zone();
    RangedEnemy& e = ranged(z, {0, 0, -4}, {0, 0, 4});
    player({0, 0, 8});  // straight ahead, beyond the fire point: in the line of fire all along
    frames(60);
    EXPECT_EQ(shots(), 0) << "asleep";
    EXPECT_FALSE(e.Agent()->isEnabled());
    activate(z);
    int framesWalking = 0;
    while (!e.FireReady() && framesWalking < 300) {
        frames(1);
        ++framesWalking;
        ASSERT_EQ(shots(), 0) << "walking to the fire point, frame " << framesWalking;
    }
    ASSERT_TRUE(e.FireReady());
    EXPECT_GT(framesWalking, 20) << "it had 4 m to walk";
    EXPECT_NEAR(e.transform().position().z, 0.0f, 0.5f);
    frames(3);
    EXPECT_EQ(shots(), 1) << "on sight, once it is ready";

    // Woken again: back to the fire point, and ready all the same.
    activate(z);
    EXPECT_TRUE(e.FireReady());
}

TEST_F(RangedEnemyTest, AShotHoldsItStillUntilTheRecoilThenItChasesAgain) {
    bake();
    GameZone& z = zone();
    RangedEnemy& e = ranged(z, {0, 0, 0});
    Character& p = player({6, 0, 0});  // out of range, off to the side: seen once it has turned
    e.Agent()->setAngularSpeed(180.0f);
    frames(1);
    activate(z);
    int waited = 0;
    while (shots() == 0 && waited < 60) {
        frames(1);
        ++waited;
    }
    ASSERT_EQ(shots(), 1);
    EXPECT_EQ(e.GetState(), Enemy::State::Recoil);
    EXPECT_FALSE(e.Agent()->updatePosition());
    EXPECT_FALSE(e.Agent()->updateRotation());
    const Vec3 heldAt = e.transform().position();
    teleport(p, {4, 0, 4});  // whatever the player does now changes nothing until the recoil ends
    frames(5);
    EXPECT_EQ(e.GetState(), Enemy::State::Recoil);
    EXPECT_FLOAT_EQ(e.transform().position().z, heldAt.z);
    EXPECT_EQ(shots(), 1);

    bool chased = false;
    for (int i = 0; i < 60 && !chased; ++i) {
        frames(1);
        chased = e.GetState() == Enemy::State::Idle;
    }
    ASSERT_TRUE(chased) << "after the recoil, out of range, it chases again";
    EXPECT_TRUE(e.Agent()->updatePosition());
    EXPECT_TRUE(e.Agent()->updateRotation());
    frames(20);
    EXPECT_GT(engine::lengthSquared(e.transform().position() - heldAt), 0.01f) << "and walks";
}

TEST_F(RangedEnemyTest, AnotherEnemyInTheWayIsNotShotThrough) {
    bake();
    GameZone& z = zone();
    RangedEnemy& shooter = ranged(z, {0, 0, -2});
    enemy(z, {0, 0, 1});  // between them, in the line of fire
    player({0, 0, 6});
    frames(1);
    activate(z);
    shooter.Agent()->setAngularSpeed(0.0f);  // keep facing the one in the way
    frames(30);
    EXPECT_EQ(shots(), 0);
}

}  // namespace
}  // namespace enemiestest
