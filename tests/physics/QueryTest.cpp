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

/// A capsule as a segment and a radius, in world space (a ball: both ends the same).
struct Round {
    const char* object;  ///< whose collider it is
    Vec3 a, b;           ///< the segment's ends
    float radius;
};

/// The first point along the ray inside any of the rounds (marching 0.5 mm through each one's
/// bounding ball, then halving), as (distance, index), or index −1; rounds the ray starts in are
/// left out, as queries do.
std::pair<float, int> firstInside(const std::vector<Round>& rounds, const Vec3& from, const Vec3& dir, float reach) {
    auto inside = [](const Round& r, const Vec3& p) {
        const Vec3 ab = r.b - r.a;
        const float len2 = engine::dot(ab, ab);
        const float t = len2 > 0 ? std::clamp(engine::dot(p - r.a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        return engine::length(p - (r.a + ab * t)) <= r.radius;
    };
    std::pair<float, int> best{reach, -1};
    for (std::size_t k = 0; k < rounds.size(); ++k) {
        const Round& r = rounds[k];
        if (inside(r, from)) continue;
        const Vec3 c = (r.a + r.b) * 0.5f;
        const float bound = engine::length(r.b - r.a) * 0.5f + r.radius + 0.01f;
        const float along = engine::dot(c - from, dir);
        const float off2 = engine::dot(c - from, c - from) - along * along;
        if (off2 > bound * bound) continue;
        const float half = std::sqrt(bound * bound - off2);
        for (float s = std::max(along - half, 0.0f); s < std::min(along + half, best.first); s += 0.0005f) {
            if (!inside(r, from + dir * s)) continue;
            float lo = s - 0.0005f, hi = s;
            for (int i = 0; i < 16; ++i) {
                const float mid = 0.5f * (lo + hi);
                (inside(r, from + dir * mid) ? hi : lo) = mid;
            }
            best = {hi, static_cast<int>(k)};
            break;
        }
    }
    return best;
}

TEST_F(QueryTest, RaysMeetBallsAndCapsulesOfBodiesWhereTheyAre) {
    // A kinematic body (an enemy's arm: two capsules on turned, offset children), a lone capsule
    // off the centre of its own turned kinematic body (as a bone's), and a ball on a dynamic body
    // held still; each ray's hit is checked against the shapes themselves.
    engine::SceneObject& arm = object("Arm", {0, 1, 4});
    arm.transform().setRotation(engine::Quat::fromEuler(0, 30, 70));
    arm.addComponent<engine::Rigidbody>().setKinematic(true);
    engine::SceneObject& upper = object("Upper", {0, 0, 0}, &arm);
    upper.transform().setLocalPosition({0.1f, -0.2f, 0});
    upper.transform().setLocalRotation(engine::Quat::fromEuler(20, 0, 10));
    auto& upperCapsule = upper.addComponent<engine::CapsuleCollider>();
    upperCapsule.setRadius(0.12f);
    upperCapsule.setHeight(0.8f);
    upperCapsule.setCenter({0, -0.15f, 0.02f});
    engine::SceneObject& lower = object("Lower", {0, 0, 0}, &arm);
    lower.transform().setLocalPosition({0.1f, 0.5f, 0});
    auto& lowerCapsule = lower.addComponent<engine::CapsuleCollider>();
    lowerCapsule.setRadius(0.08f);
    lowerCapsule.setHeight(0.6f);
    engine::SceneObject& post = object("Post", {1.2f, 0.5f, 5});
    auto& postCapsule = post.addComponent<engine::CapsuleCollider>();
    postCapsule.setRadius(0.3f);
    postCapsule.setHeight(2.0f);
    postCapsule.setCenter({0.15f, 0.3f, -0.1f});
    post.transform().setRotation(engine::Quat::fromEuler(10, 40, 15));
    post.addComponent<engine::Rigidbody>().setKinematic(true);
    engine::SceneObject& ball = object("Ball", {-1, 1.5f, 6});
    ball.addComponent<engine::SphereCollider>().setRadius(0.35f);
    auto& ballBody = ball.addComponent<engine::Rigidbody>();
    ballBody.setUseGravity(false);
    steps(1);

    auto round = [](const char* name, const engine::CapsuleCollider& c) {
        const float half = std::max(c.height() * 0.5f - c.radius(), 0.0f);
        const engine::Transform& t = c.transform();
        return Round{name, t.transformPoint(c.center() - Vec3{0, half, 0}), t.transformPoint(c.center() + Vec3{0, half, 0}), c.radius()};
    };
    const std::vector<Round> rounds{round("Arm", upperCapsule), round("Arm", lowerCapsule), round("Post", postCapsule),
                                    {"Ball", ball.transform().position(), ball.transform().position(), 0.35f}};
    int hits = 0;
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 12; ++j) {
            // A fan of rays from in front, and a few from beside and above.
            const Vec3 from = j < 10 ? Vec3{0, 1, 0} : j == 10 ? Vec3{3, 1.2f, 4.5f} : Vec3{0.2f, 4, 4.2f};
            const Vec3 toward = j < 10 ? Vec3{-1.6f + 0.08f * static_cast<float>(i), 0.2f + 0.15f * static_cast<float>(j), 4.6f}
                                       : j == 10 ? Vec3{-1.0f, 0.5f - 0.05f * static_cast<float>(i), 0.1f * static_cast<float>(i % 7)}
                                                 : Vec3{0.03f * static_cast<float>(i % 9) - 0.12f, -1.0f, 0.02f * static_cast<float>(i % 5)};
            const Vec3 dir = engine::normalized(toward);
            const auto [distance, index] = firstInside(rounds, from, dir, 12.0f);
            const auto hit = Physics::raycast(from, dir, 12.0f);
            ASSERT_EQ(hit.has_value(), index >= 0) << "ray " << i << "/" << j;
            if (!hit) continue;
            ++hits;
            EXPECT_EQ(hit->object->name(), rounds[static_cast<std::size_t>(index)].object) << "ray " << i << "/" << j;
            EXPECT_NEAR(hit->distance, distance, 2e-3f) << "ray " << i << "/" << j;
            EXPECT_LT(engine::dot(hit->normal, dir), 0.0f) << "the normal faces the ray";
        }
    }
    EXPECT_GT(hits, 30);
    // From inside the post the ray sees past it (the ball behind, here).
    const auto out = Physics::raycast({1.2f, 0.5f, 5}, engine::normalized(Vec3{-2.2f, 1, 1}), 12.0f);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->object->name(), "Ball");
}
