// The pistol's motion: InverseLerp, the idle sway between its anchors (frozen by a shot,
// resumed by the weapon's onRecoil on the same side), and the barrel and trigger at each shot
// while the pistol is on screen.

#include <gtest/gtest.h>

#include <cmath>

#include "ItemsTest.h"
#include "src/items/ExtentionMethods.h"
#include "src/items/WeaponIdleAnimator.h"
#include "src/items/WeaponRecoilAnimator.h"
#include "src/visual/VisibleHandler.h"

namespace itemstest {
namespace {

using Orbin::Code::Extensions::ExtentionMethods::InverseLerp;
using Tarvex::Runtime::CharacterSystem::WeaponIdleAnimator;
using Tarvex::Runtime::CharacterSystem::WeaponIdleData;
using Tarvex::Runtime::CharacterSystem::WeaponRecoilAnimator;

TEST(InverseLerpTest, GivesTheFractionOfTheProjectionUnclamped) {
    struct Case {
        const char* what;
        Vec3 value, a, b;
        float expected;
    };
    const Case cases[] = {
        {"halfway", {1, 0, 0}, {0, 0, 0}, {2, 0, 0}, 0.5f},
        {"a itself", {3, 1, 2}, {3, 1, 2}, {5, 1, 2}, 0.0f},
        {"b itself", {5, 1, 2}, {3, 1, 2}, {5, 1, 2}, 1.0f},
        {"one past b on a 2-unit segment", {3, 0, 0}, {0, 0, 0}, {2, 0, 0}, 1.5f},
        {"behind a", {-1, 0, 0}, {0, 0, 0}, {2, 0, 0}, -0.5f},
        {"off the line: its projection", {0.5f, 7, -3}, {0, 0, 0}, {2, 0, 0}, 0.25f},
    };
    for (const Case& c : cases) EXPECT_NEAR(InverseLerp(c.value, c.a, c.b), c.expected, 1e-6f) << c.what;
}

class WeaponAnimationTest : public ItemsTest {
protected:
    /// A pistol whose "Sway" object is swung between anchors 1 m to either side of the rest
    /// anchor (start at −x, end at +x), `animationTime` seconds a leg with a linear curve.
    WeaponIdleAnimator& sway(Weapon& w, float animationTime, const Vec3& pistolAt = {0, 0, 0}) {
        engine::Transform& root = w.transform();
        auto& main = object("SwayMain", root.position(), &root);
        auto& start = object("SwayStart", root.position() + Vec3{-1, 0, 0}, &root);
        auto& end = object("SwayEnd", root.position() + Vec3{1, 0, 0}, &root);
        auto& swung = object("Sway", root.position() + pistolAt, &root);
        auto data = std::make_shared<WeaponIdleData>();
        data->animationTime = animationTime;
        data->animationCurve = engine::AnimationCurve::linear(0, 0, 1, 1);
        return attach<WeaponIdleAnimator>(w.object(), [&](WeaponIdleAnimator& a) {
            a.mainAnchor.reset(&main.transform());
            a.startAnchor.reset(&start.transform());
            a.endAnchor.reset(&end.transform());
            a.pistol.reset(&swung.transform());
            a.data = data;
        });
    }
    static float x(const WeaponIdleAnimator& a) { return a.pistol->position().x; }
};

TEST_F(WeaponAnimationTest, TheSwayStartsWhereThePistolStandsBetweenTheSideAnchors) {
    struct Case {
        const char* what;
        float at;               ///< the pistol's x at the start (start anchor −1, end +1)
        float progressAfter;    ///< after one frame of 0.02 s
        float directionAfter;
    };
    const Case cases[] = {
        {"at the start anchor: time 0, swinging out toward the end anchor", -1, 0.02f, 1},
        {"halfway: time half a leg", 0, 0.52f, 1},
        {"at the end anchor: the outward leg ends at once and turns back", 1, 1, -1},
    };
    for (const Case& c : cases) {
        Weapon& w = pistol({0, 0, 5}, weaponData());
        WeaponIdleAnimator& a = sway(w, 1.0f, {c.at, 0, 0});
        frame();
        EXPECT_NEAR(a.Progress(), c.progressAfter, 1e-4f) << c.what;
        EXPECT_EQ(a.Direction(), c.directionAfter) << c.what;
        EXPECT_EQ(a.Side(), 1.0f) << c.what;
        runtime.destroy(w.object());
        frame();
    }
}

TEST_F(WeaponAnimationTest, TheSwayRunsRestEndRestStartRest) {
    Weapon& w = pistol({0, 0, 5}, weaponData());
    WeaponIdleAnimator& a = sway(w, 0.5f, {-1, 0, 0});  // starts at progress 0
    frame();
    struct Leg {
        float side, direction;
        float xAtEnd;  ///< where the leg leaves the pistol
    };
    const Leg legs[] = {{1, 1, 1}, {1, -1, 0}, {-1, 1, -1}, {-1, -1, 0}, {1, 1, 1}};
    for (const Leg& leg : legs) {
        EXPECT_EQ(a.Side(), leg.side);
        EXPECT_EQ(a.Direction(), leg.direction);
        const float side = a.Side(), direction = a.Direction();
        int n = 0;
        while (a.Side() == side && a.Direction() == direction && n < 100) {
            frame();
            ++n;
        }
        EXPECT_LE(n, 27) << "half a second in frames of 0.02, and one over";
        EXPECT_NEAR(x(a), leg.xAtEnd, 0.05f);
    }
}

TEST_F(WeaponAnimationTest, AShotFreezesTheSwayUntilOnRecoilResumesItOnTheSameSide) {
    Weapon& w = pistol({0, 0, 5}, weaponData());
    WeaponIdleAnimator& a = sway(w, 1.0f, {-1, 0, 0});
    frames(60);  // past the end anchor, on the way back
    ASSERT_EQ(a.Direction(), -1.0f);
    w.Shoot();
    const float frozenAt = x(a);
    EXPECT_EQ(a.Direction(), 0.0f);
    int recoils = 0;
    w.onRecoil.subscribe([&](Weapon&) { ++recoils; });
    for (int i = 0; i < 100 && recoils == 0; ++i) {
        frame();
        if (recoils == 0) {
            ASSERT_EQ(x(a), frozenAt) << "frame " << i;
        }
    }
    ASSERT_EQ(recoils, 1);
    EXPECT_EQ(a.Direction(), 1.0f) << "swinging out again";
    EXPECT_EQ(a.Side(), 1.0f) << "on the side where it stopped";
    EXPECT_NEAR(a.Progress(), InverseLerp({frozenAt, 0, 5}, {-1, 0, 5}, {1, 0, 5}), 1e-5f);
}

TEST_F(WeaponAnimationTest, AnUnplayableSwayIsReportedOnceAndLeavesThePistolAlone) {
    Weapon& w = pistol({0, 0, 5}, weaponData());
    WeaponIdleAnimator& a = sway(w, 0.0f, {0.3f, 0, 0});
    frames(5);
    w.Shoot();
    for (int i = 0; i < 60; ++i) frame();  // past onRecoil, which tries again
    EXPECT_EQ(x(a), 0.3f);
    EXPECT_EQ(a.Direction(), 0.0f);
    EXPECT_EQ(log.count(engine::log::Level::error), 1) << "animationTime must be above 0, said once";
    EXPECT_TRUE(log.contains("animationTime"));
}

class WeaponRecoilTest : public WeaponAnimationTest {
protected:
    struct Parts {
        WeaponRecoilAnimator* animator;
        engine::Component* visibility;  ///< the VisibleHandler, for its hooks
        engine::Transform *barrel, *trigger;
    };
    /// Barrel between z 0 (start) and z −0.1 (end); trigger between x 0 (start, pulled) and
    /// x 0.05 (end, at rest); both parts start somewhere else.
    Parts recoil(Weapon& w) {
        engine::Transform& model = *w.pistol;
        w.cooldownAnchor = w.idleAnchor;  // the model itself stays put through the cooldown
        const Vec3 o = model.position();
        auto& frame_ = object("Frame", o, &model);
        frame_.addComponent<engine::MeshRenderer>();
        auto& visible = frame_.addComponent<Orbin::Visual::VisibleHandler>();
        auto& barrel = object("Barrel", o + Vec3{0, 1, 0}, &model);
        auto& trigger = object("Trigger", o + Vec3{0, 1, 0}, &model);
        auto& bs = object("BarrelStart", o, &model);
        auto& be = object("BarrelEnd", o + Vec3{0, 0, -0.1f}, &model);
        auto& ts = object("TriggerStart", o, &model);
        auto& te = object("TriggerEnd", o + Vec3{0.05f, 0, 0}, &model);
        auto data = std::make_shared<Tarvex::Runtime::CharacterSystem::WeaponAnimatorData>();
        data->barrelRecoil = engine::AnimationCurve::linear(0, 0, 1, 1);
        data->triggerRecoil = engine::AnimationCurve::linear(0, 0, 1, 1);
        data->barrelReturn = engine::AnimationCurve::linear(0, 0, 1, 1);
        data->recoilTime = 0.09f;  // off the frame grid, so float sums cannot land on a boundary
        data->returnTime = 0.19f;
        auto& animator = attach<WeaponRecoilAnimator>(model.object(), [&](WeaponRecoilAnimator& a) {
            a.data = data;
            a.barrel = {&bs.transform(), &be.transform(), &barrel.transform()};
            a.trigger = {&ts.transform(), &te.transform(), &trigger.transform()};
        });
        return {&animator, &visible, &barrel.transform(), &trigger.transform()};
    }
};

TEST_F(WeaponRecoilTest, OnScreenAShotPullsTheTriggerKicksTheBarrelAndReturnsIt) {
    Weapon& w = pistol({0, 0, 5}, weaponData());
    Parts p = recoil(w);
    frame();
    const Vec3 o = w.pistol->position();
    // Off screen (nothing has drawn it): a shot leaves the parts where they are.
    w.Shoot();
    frames(20);
    EXPECT_NEAR(p.barrel->position().y, o.y + 1, 1e-5f);
    EXPECT_NEAR(p.trigger->position().y, o.y + 1, 1e-5f);
    for (int i = 0; i < 40 && w.IsOnCooldown(); ++i) frame();

    p.visibility->becameVisible();
    w.Shoot();
    EXPECT_NEAR(engine::length(p.trigger->position() - o), 0.0f, 1e-5f) << "the trigger snaps to its pulled pose";
    EXPECT_NEAR(p.barrel->position().y, o.y + 1, 1e-5f) << "the barrel first moves a frame later";
    frame();  // recoil at t = 0
    EXPECT_NEAR(engine::length(p.barrel->position() - o), 0.0f, 1e-5f);
    frames(3);  // t = 0.06 of 0.09
    EXPECT_NEAR(p.barrel->position().z, o.z - 0.1f * 0.06f / 0.09f, 1e-4f);
    EXPECT_NEAR(p.trigger->position().x, o.x + 0.05f * 0.06f / 0.09f, 1e-4f);
    frames(2);  // t = 0.1: the return starts in this frame, at t = 0
    EXPECT_NEAR(p.barrel->position().z, o.z - 0.1f, 1e-4f);
    frames(5);  // t = 0.1 of 0.19
    EXPECT_NEAR(p.barrel->position().z, o.z - 0.1f * (1 - 0.1f / 0.19f), 1e-4f);
    EXPECT_NEAR(p.trigger->position().x, o.x + 0.05f * 0.08f / 0.09f, 1e-4f) << "the trigger keeps its last recoil pose";

    // Off screen again: deaf.
    frames(20);
    p.visibility->becameInvisible();
    const Vec3 barrelAt = p.barrel->position(), triggerAt = p.trigger->position();
    for (int i = 0; i < 40 && w.IsOnCooldown(); ++i) frame();
    w.Shoot();
    frames(10);
    EXPECT_EQ(p.barrel->position().z, barrelAt.z);
    EXPECT_EQ(p.trigger->position().x, triggerAt.x);
}

}  // namespace
}  // namespace itemstest
