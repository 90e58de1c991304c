// Bullets: one sphere sweep per physics step, so nothing on the flight line is skipped; a hit
// damages by tag, leaves the effect where the step began, raises onHit and removes the bullet
// and its render object; the render object glides every frame; the trail outlives the hit.

#include <gtest/gtest.h>

#include "ItemsTest.h"

namespace itemstest {
namespace {

class BulletTest : public ItemsTest {
protected:
    /// Fires one bullet from `from` along +z, as a weapon does.
    Bullet& fire(const Vec3& from, std::shared_ptr<WeaponData> d) {
        engine::SceneObject& copy = runtime.instantiate(*d->bulletPrefab->root(), from, Quat::identity());
        Bullet& b = *copy.getComponent<Bullet>();
        b.Init(std::move(d));
        return b;
    }
    engine::SceneObject* root(const std::string& name) {
        for (const auto& o : runtime.activeScene().roots()) {
            if (o->name() == name && !o->isDoomed()) return o.get();
        }
        return nullptr;
    }
};

TEST_F(BulletTest, AFastBulletNeverPassesAThinWall) {
    // 600 m/s: 12 m a step, against a wall 2 cm thick.
    engine::SceneObject& w = wall("Wall", {0, 0, 20.01f}, {4, 4, 0.02f});
    auto& counter = w.addComponent<DamageCounter>();
    Bullet& b = fire({0, 0, 0}, weaponData(600));
    engine::Ref<engine::SceneObject> shot(b.object());
    for (int i = 0; i < 10 && shot && !shot->isDoomed(); ++i) {
        frame();
        if (shot) {
            EXPECT_LT(shot->transform().position().z, 20.0f) << "step " << i;
        }
    }
    EXPECT_FALSE(shot && !shot->isDoomed()) << "it hit the wall";
    EXPECT_EQ(counter.hits, 0) << "an untagged wall takes no damage";
    EXPECT_EQ(count("Puff"), 1);
}

TEST_F(BulletTest, TheHitEffectIsWhereTheLastStepBeganAndTheRenderObjectAtTheHitPoint) {
    // BulletSpeed 1 at 0.02 s a step: 0.02 m a sweep. Radius 0.25 meets the face at z = 1 when
    // the centre is at 0.75.
    wall("Wall", {0, 0, 1.5f}, {4, 4, 1});
    Bullet& b = fire({0, 0, 0.6f}, weaponData(1, 0.25f));
    ASSERT_TRUE(b.bulletRenderer);
    engine::Ref<engine::SceneObject> shown(b.bulletRenderer->object());
    engine::Ref<engine::SceneObject> shot(b.object());
    int hits = 0;
    float shownAtHit = 0;
    b.onHit.subscribe([&](Bullet& self) {
        ++hits;
        shownAtHit = self.bulletRenderer->position().z;
    });
    for (int i = 0; i < 20 && hits == 0; ++i) frame();
    ASSERT_EQ(hits, 1);
    engine::SceneObject* puff = root("Puff");
    ASSERT_NE(puff, nullptr);
    const float z = puff->transform().position().z;
    EXPECT_LE(z, 0.75f + 1e-4f);
    EXPECT_GE(z, 0.75f - 0.02f - 1e-4f) << "at most one step back along the flight line";
    EXPECT_NEAR(shownAtHit, 1.0f, 1e-3f) << "the render object jumps to the hit point";
    EXPECT_FALSE(shown) << "removed with the bullet at the end of the frame";
    EXPECT_FALSE(shot);
}

TEST_F(BulletTest, AHitDamagesByTheCollidersTagThroughTheNearestDamageableAbove) {
    struct Case {
        const char* what;
        const char* tag;  ///< of the collider's object, a child of the damageable's
        bool damaged;
    };
    const Case cases[] = {
        {"an enemy's body part", "Enemy", true},
        {"the player", "Player", true},
        {"an item", "Item", true},
        {"a dead enemy's part, untagged", "Untagged", false},
    };
    for (const Case& c : cases) {
        engine::SceneObject& body = object(c.what, {0, 0, 3});
        auto& counter = body.addComponent<DamageCounter>();
        engine::SceneObject& part = object("Part", {0, 0, 3}, &body.transform());
        part.setTag(c.tag);
        part.addComponent<engine::BoxCollider>().setSize({1, 1, 1});
        const int puffs = count("Puff");
        Bullet& b = fire({0, 0, 0}, weaponData(50));
        engine::Ref<engine::SceneObject> shot(b.object());
        for (int i = 0; i < 10 && shot && !shot->isDoomed(); ++i) frame();
        EXPECT_FALSE(shot && !shot->isDoomed()) << c.what << ": the hit ends the bullet";
        EXPECT_EQ(counter.taken, c.damaged ? 10.0f : 0.0f) << c.what;
        EXPECT_EQ(count("Puff"), puffs + 1) << c.what;
        runtime.destroy(body);
        frame();
    }
}

TEST_F(BulletTest, InSlowMotionTheRenderObjectGlidesEveryFrameWhileTheRootWaitsForAStep) {
    Bullet& b = fire({0, 0, 0}, weaponData(10));
    runtime.time().setTimeScale(0.1f);
    const float dt = 1.0f / 60.0f;
    frame(dt);  // started: the render object is on its own
    engine::Transform& shown = *b.bulletRenderer;
    EXPECT_EQ(shown.parent(), nullptr);
    int rootMoves = 0;
    for (int i = 0; i < 24; ++i) {
        const float rootBefore = b.transform().position().z;
        const float shownBefore = shown.position().z;
        frame(dt);
        EXPECT_NEAR(shown.position().z - shownBefore, 10 * 0.1f * dt, 1e-5f) << "frame " << i;
        if (b.transform().position().z != rootBefore) {
            ++rootMoves;
            EXPECT_NEAR(b.transform().position().z - rootBefore, 10 * kStep, 1e-5f);
        }
    }
    EXPECT_EQ(rootMoves, 2) << "one step in twelve frames at time scale 0.1";
}

TEST_F(BulletTest, TheTrailLeavesTheBulletAtTheHitAndGoesAfterItsLifetime) {
    wall("Wall", {0, 0, 2}, {4, 4, 0.2f});
    Bullet& b = fire({0, 0, 0}, weaponData(20));  // its trail lives 0.3 s
    engine::Ref<engine::SceneObject> trail(b.object().transform().find("BulletTrail")->object());
    int hitFrame = -1;
    b.onHit.subscribe([&](Bullet&) {
        hitFrame = static_cast<int>(runtime.time().frameCount());
    });
    for (int i = 0; i < 10 && hitFrame < 0; ++i) frame();
    ASSERT_GE(hitFrame, 0);
    ASSERT_TRUE(trail);
    EXPECT_EQ(trail->transform().parent(), nullptr) << "detached before its bullet goes";
    EXPECT_FALSE(trail->isDoomed());
    frame();  // the bullet and its render object are gone; the trail stays
    ASSERT_TRUE(trail);
    int framesAfter = 1;
    while (trail && framesAfter < 100) {
        frame();
        ++framesAfter;
    }
    EXPECT_FALSE(trail);
    EXPECT_EQ(framesAfter, 16) << "0.3 s in frames of 0.02, removed at the end of the last";
}

}  // namespace
}  // namespace itemstest
