// Rays and sphere casts: closest hit, layers, triggers per setting, the start-inside rule.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"

using engine::LayerMask;
using engine::QueryTriggers;
using engine::Vec3;
namespace Physics = engine::Physics;

namespace {

using QueryTest = PhysicsFixture;

TEST_F(QueryTest, RayReportsClosestHitWithPointNormalAndDistance) {
    box(object("Near", {0, 0, 5}), {1, 1, 1});
    box(object("Far", {0, 0, 9}), {1, 1, 1});
    auto hit = Physics::raycast({0, 0, 0}, {0, 0, 2}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Near");
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 4.0f));
}

TEST_F(QueryTest, RayFromInsideACapsuleSeesPastIt) {
    // The camera sits inside the player's capsule.
    engine::SceneObject& player = object("Player", {0, 1, 0});
    player.addComponent<engine::CapsuleCollider>();
    box(object("Wall", {0, 1.5f, 5}), {4, 4, 1});
    auto hit = Physics::raycast({0, 1.6f, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Wall");
    auto sweep = Physics::sphereCast({0, 1.6f, 0}, 0.1f, {0, 0, 1}, 100);
    ASSERT_TRUE(sweep);
    EXPECT_EQ(sweep->object->name(), "Wall");
    EXPECT_NEAR(sweep->distance, 4.4f, 0.02f);
}

struct TriggerCase {
    const char* name;        ///< for the test name
    bool globalSetting;      ///< the project's queriesHitTriggers
    QueryTriggers triggers;  ///< what the query asks
    bool hitsZone;           ///< expected: the trigger in front is reported

    friend void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.name; }
};

class TriggerQueryTest : public PhysicsFixture, public ::testing::WithParamInterface<TriggerCase> {
protected:
    static engine::ProjectSettings with(bool hit) {
        engine::ProjectSettings s;
        s.queriesHitTriggers = hit;
        return s;
    }
    TriggerQueryTest() : PhysicsFixture(with(GetParam().globalSetting)) {}
};

TEST_P(TriggerQueryTest, TriggersAreHitAsAsked) {
    box(object("Zone", {0, 0, 3}), {2, 2, 1}).setTrigger(true);
    box(object("Wall", {0, 0, 6}), {2, 2, 1});
    const char* expected = GetParam().hitsZone ? "Zone" : "Wall";
    auto ray = Physics::raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::all(), GetParam().triggers);
    ASSERT_TRUE(ray);
    EXPECT_EQ(ray->object->name(), expected);
    auto sweep = Physics::sphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, 100, LayerMask::all(), GetParam().triggers);
    ASSERT_TRUE(sweep);
    EXPECT_EQ(sweep->object->name(), expected);
}

INSTANTIATE_TEST_SUITE_P(Settings, TriggerQueryTest,
                         ::testing::Values(TriggerCase{"projectSaysMiss", false, QueryTriggers::UseGlobal, false},
                                           TriggerCase{"projectSaysHit", true, QueryTriggers::UseGlobal, true},
                                           TriggerCase{"queryIgnoresOverProject", true, QueryTriggers::Ignore, false},
                                           TriggerCase{"queryCollidesOverProject", false, QueryTriggers::Collide, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(QueryTest, DisabledColliderAndMaskedLayersAreNotHit) {
    engine::SceneObject& screen = object("Screen", {0, 0, 3});
    auto& screenBox = box(screen, {2, 2, 1});
    engine::SceneObject& glass = object("Glass", {0, 0, 4});
    box(glass, {2, 2, 1});
    glass.setLayer(engine::ProjectSettings::kIgnoreRaycastLayer);
    box(object("Wall", {0, 0, 6}), {2, 2, 1});
    screenBox.setEnabled(false);
    auto hit = Physics::raycast({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Wall");
    auto all = Physics::raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::all());
    ASSERT_TRUE(all);
    EXPECT_EQ(all->object->name(), "Glass");
}

TEST_F(QueryTest, HitOnABodysChildNamesTheBody) {
    engine::SceneObject& enemy = object("Enemy", {0, 0, 5});
    auto& rb = enemy.addComponent<engine::Rigidbody>();
    rb.setKinematic(true);
    engine::SceneObject& head = object("Head", {0, 2, 5}, &enemy);
    head.addComponent<engine::SphereCollider>();
    auto hit = Physics::raycast({0, 2, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, head.getComponent<engine::SphereCollider>());
    EXPECT_EQ(hit->body, &rb);
    EXPECT_EQ(hit->object, &enemy);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
}

TEST_F(QueryTest, GroundProbeFindsTheFloorNormal) {
    floor();
    auto hit = Physics::sphereCast({0, 1, 0}, 0.5f, {0, -1, 0}, 1.0f, LayerMask::all(), QueryTriggers::Ignore);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit->distance, 0.5f, 0.02f);
}

TEST_F(QueryTest, RayMeetsATurnedBoxOnItsCorner) {
    engine::SceneObject& crate = object("Crate", {0, 0, 5});
    crate.transform().setRotation(engine::Quat::angleAxis(45.0f, Vec3::up()));
    box(crate, {1, 1, 1});
    auto hit = Physics::raycast({0, 0, 0}, {0, 0, 1}, 100);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 5.0f - 0.70711f, 1e-3f);
    EXPECT_NEAR(std::fabs(hit->normal.x), 0.70711f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -0.70711f, 1e-3f);
}

TEST_F(QueryTest, SweepStartingAgainstAPostStillFindsTheWallBehindIt) {
    // The sphere starts overlapping the post beside it, which the centre ray hits first.
    engine::SceneObject& post = object("Post", {0.4f, 0, 2});
    box(post, {0.2f, 0.2f, 4});
    box(object("Wall", {0, 0, 8}), {4, 4, 1});
    auto sweep = Physics::sphereCast({0, 0, 0}, 0.5f, {0.1f, 0, 1}, 100);
    auto ray = Physics::raycast({0, 0, 0}, {0.1f, 0, 1}, 100);
    ASSERT_TRUE(ray);
    EXPECT_EQ(ray->object->name(), "Post");
    ASSERT_TRUE(sweep);
    EXPECT_EQ(sweep->object->name(), "Wall");
}

}  // namespace

TEST_F(QueryTest, UnlimitedRaysThroughACrowdReportTheNearestBall) {
    // 300 balls scattered in a 10 m cube, every other one on a kinematic body (as bones are) and
    // the rest level geometry, so the walk goes through both broadphase trees. Each ray's hit
    // must be the nearest ball it meets, worked out by hand, whatever lies beyond it.
    constexpr float kRadius = 0.4f;
    std::vector<Vec3> centres;
    std::vector<const engine::SceneObject*> objects;
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) & 0xffff) / 65535.0f;
    };
    for (int i = 0; i < 300; ++i) {
        const Vec3 c{10 * next() - 5, 10 * next() - 5, 10 * next() - 5};
        engine::SceneObject& o = object("Ball" + std::to_string(i), c);
        o.addComponent<engine::SphereCollider>().setRadius(kRadius);
        if (i % 2) o.addComponent<engine::Rigidbody>().setKinematic(true);
        centres.push_back(c);
        objects.push_back(&o);
    }
    steps(1);
    // Where the ray meets ball k, or infinity (missed, or starting inside: not reported).
    auto meets = [&](const Vec3& from, const Vec3& dir, std::size_t k) {
        const Vec3 m = from - centres[k];
        const float along = engine::dot(m, dir);
        const float c = engine::dot(m, m) - kRadius * kRadius;
        const float disc = along * along - c;
        const float t = -along - std::sqrt(std::max(disc, 0.0f));
        return c > 0 && disc >= 0 && t >= 0 ? t : std::numeric_limits<float>::infinity();
    };
    int hits = 0;
    for (int r = 0; r < 100; ++r) {
        const Vec3 from{12 * next() - 6, 12 * next() - 6, 12 * next() - 6};
        const Vec3 dir = engine::normalized(Vec3{next() - 0.5f, next() - 0.5f, next() - 0.5f});
        float nearest = std::numeric_limits<float>::infinity();
        bool nearSurface = false;  // Bullet's shapes are exact only to a few millimetres
        for (std::size_t k = 0; k < centres.size(); ++k) {
            nearest = std::min(nearest, meets(from, dir, k));
            nearSurface = nearSurface || std::fabs(engine::length(from - centres[k]) - kRadius) < 0.05f;
        }
        if (nearSurface) continue;
        const auto hit = Physics::raycast(from, dir, std::numeric_limits<float>::infinity());
        ASSERT_EQ(hit.has_value(), std::isfinite(nearest)) << "ray " << r;
        if (!hit) continue;
        ++hits;
        EXPECT_NEAR(hit->distance, nearest, 0.01f) << "ray " << r;
        const auto k = static_cast<std::size_t>(std::find(objects.begin(), objects.end(), hit->object) - objects.begin());
        ASSERT_LT(k, objects.size()) << "ray " << r;
        EXPECT_NEAR(meets(from, dir, k), hit->distance, 0.01f) << "ray " << r << " named a ball it does not meet there";
    }
    EXPECT_GT(hits, 20) << "most rays should meet a ball";
}

TEST_F(QueryTest, LevelRayMeetsOnlyLevelGeometry) {
    // The floor probe under a walking agent: its own legs, a crate, a zone and a player's
    // capsule stand over the floor; only the floor (and a static ledge) may be met.
    floor();
    engine::SceneObject& leg = object("Leg", {0, 0.2f, 0});
    leg.addComponent<engine::CapsuleCollider>();
    leg.addComponent<engine::Rigidbody>().setKinematic(true);
    engine::SceneObject& crate = object("Crate", {0, 0.6f, 0});
    box(crate, {0.5f, 0.2f, 0.5f});
    crate.addComponent<engine::Rigidbody>().setUseGravity(false);
    box(object("Zone", {0, 1, 0}), {2, 0.5f, 2}).setTrigger(true);
    object("Player", {0, 1.5f, 0}).addComponent<engine::CharacterController>();
    steps(1);
    auto hit = Physics::raycastLevel({0, 3, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Floor");
    EXPECT_NEAR(hit->distance, 3.0f, 1e-3f);
    EXPECT_EQ(Physics::raycast({0, 3, 0}, {0, -1, 0}, 10)->object->name(), "Player") << "an ordinary ray meets the capsule";
    box(object("Ledge", {0, 1.25f, 0}), {1, 0.1f, 1});
    hit = Physics::raycastLevel({0, 3, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Ledge");
    EXPECT_FALSE(Physics::raycastLevel({0, 3, 0}, {0, -1, 0}, 1.5f)) << "the ledge's top is 1.7 m below";
}
