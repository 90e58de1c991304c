// The pistol: a tap fires one bullet from the muzzle toward the point under the finger, then the
// cooldown kicks the model back and eases it home on scaled time; taps during it do nothing; an
// empty pistol is thrown by the next tap.

#include <gtest/gtest.h>

#include <cmath>

#include "ItemsTest.h"

namespace itemstest {
namespace {

class WeaponTest : public ItemsTest {
protected:
    // A quaternion and its negation are the same rotation, hence the absolute value of the dot
    // product. The limit of 1 − 1e-6 lets the rotations differ by about 0.16°.
    static bool samePose(const engine::Transform& a, const engine::Transform& b) {
        return engine::length(a.position() - b.position()) < 1e-5f && std::abs(engine::dot(a.rotation(), b.rotation())) > 1 - 1e-6f;
    }
};

TEST_F(WeaponTest, TheCooldownLastsEachPhaseInScaledTimeRoundedUpToFramesWithOneFrameBetween) {
    struct Case {
        const char* what;
        float recoilTime, returnTime, timeScale;
        int framesToRecoil;  ///< frames after the shot's frame until onRecoil
    };
    // Frames of 0.02 real seconds: ceil(recoil ÷ scaled frame) + 1 + ceil(return ÷ scaled frame).
    const Case cases[] = {
        {"defaults at full speed", 0.125f, 0.375f, 1.0f, 7 + 1 + 19},
        {"defaults at half speed: twice as many frames", 0.125f, 0.375f, 0.5f, 13 + 1 + 38},
        {"both phases zero: onRecoil the frame after the shot", 0.0f, 0.0f, 1.0f, 1},
        {"no kick-back phase", 0.0f, 0.09f, 1.0f, 0 + 1 + 5},
        {"no return phase, slow motion", 0.045f, 0.0f, 0.5f, 5 + 1 + 0},
    };
    for (const Case& c : cases) {
        auto d = weaponData();
        d->recoilTime = c.recoilTime;
        d->returnTime = c.returnTime;
        Weapon& w = pistol({0, 0, 5}, d);
        runtime.time().setTimeScale(c.timeScale);
        frame();
        int recoils = 0;
        bool readyInCallback = false;
        // The state is sampled inside the callback, because a subscriber may shoot again from
        // there and must find the cooldown over and the model at its idle anchor.
        w.onRecoil.subscribe([&](Weapon& self) {
            ++recoils;
            readyInCallback = !self.IsOnCooldown() && samePose(*self.pistol, *self.idleAnchor);
        });
        w.Shoot();
        EXPECT_TRUE(w.IsOnCooldown()) << c.what << ": already on cooldown when Shoot returns";
        int frame_ = 0;
        // The pose is also sampled before any frame runs. With both phases zero the model is home
        // again after the first frame, so this is the one moment at which the cooldown pose can be
        // seen.
        bool sawCooldownPose = samePose(*w.pistol, *w.cooldownAnchor);
        // The longest case needs 52 frames, so the cap of 200 turns an onRecoil that never comes
        // into a failed count instead of an endless loop.
        while (recoils == 0 && frame_ < 200) {
            frame();
            ++frame_;
            sawCooldownPose = sawCooldownPose || samePose(*w.pistol, *w.cooldownAnchor);
        }
        EXPECT_EQ(frame_, c.framesToRecoil) << c.what;
        EXPECT_TRUE(sawCooldownPose) << c.what << ": a frame exactly at the cooldown pose";
        EXPECT_TRUE(readyInCallback) << c.what << ": ready and home when onRecoil is raised";
        runtime.destroy(w.object());
        // Bullets are root objects of their own and do not go with the pistol, so they are removed
        // separately before the next case.
        for (Bullet* b : bullets()) runtime.destroy(b->object());
        frame();
    }
}

TEST_F(WeaponTest, TheKickBlendsBetweenTheAnchorsByTheCurve) {
    auto d = weaponData();
    // With a linear curve the blend factor equals the elapsed fraction of the phase, so after 0.06
    // s of 0.125 s the model is 0.48 of the way to the cooldown anchor.
    d->recoilCurve = engine::AnimationCurve::linear(0, 0, 1, 1);
    Weapon& w = pistol({0, 0, 5}, d);
    frame();
    w.Shoot();
    const Vec3 idle = w.idleAnchor->position();
    const Vec3 kicked = w.cooldownAnchor->position();
    EXPECT_NEAR(engine::length(w.pistol->position() - idle), 0.0f, 1e-5f) << "the first pose at t = 0";
    frames(3);  // t = 0.06 of 0.125
    const float a = 0.06f / 0.125f;
    EXPECT_NEAR(engine::length(w.pistol->position() - engine::lerpUnclamped(idle, kicked, a)), 0.0f, 1e-4f);
}

TEST_F(WeaponTest, ATapFiresTowardThePointUnderTheFingerFromTheMuzzle) {
    // The wall is centred at z 10 and 0.5 deep, so its near face is at z 9.75, where the tapped
    // point below is placed.
    wall("Wall", {2, 0, 10}, {2, 4, 0.5f});
    InteractionController& hand = holder();
    Weapon& w = pistol({0.2f, -0.2f, 0.5f}, weaponData());
    frame();
    hand.Hold(w);
    int shots = 0, bulletsAtShot = -1;
    w.onShot.subscribe([&](Weapon&) {
        ++shots;
        // Counting inside the callback pins the order of events: a count taken after the tap would
        // be 1 whether the bullet came before or after onShot.
        bulletsAtShot = static_cast<int>(bullets().size());
    });

    const Vec3 onWall{2, 0, 9.75f};
    const Vec3 pixel = camera->worldToScreenPoint(onWall);
    tap(hand, {pixel.x, pixel.y});
    ASSERT_EQ(shots, 1);
    EXPECT_EQ(bulletsAtShot, 0) << "onShot comes before the bullet";
    ASSERT_EQ(bullets().size(), 1u);
    Bullet& b = *bullets()[0];
    const Vec3 muzzle = w.Muzzle()->position();
    EXPECT_NEAR(engine::length(b.transform().position() - muzzle), 0.0f, 1e-5f);
    const Vec3 wanted = engine::normalized(onWall - muzzle);
    EXPECT_GT(engine::dot(b.transform().forward(), wanted), 0.9999f) << "from the muzzle to the tapped point";

    // Open sky: along the muzzle's own direction.
    for (int i = 0; i < 2000 && w.IsOnCooldown(); ++i) frame();  // slow motion after the burst
    ASSERT_FALSE(w.IsOnCooldown());
    // Turning the muzzle by 20° separates its forward from the +z it had before, so the direction
    // check can tell which one the bullet took.
    w.Muzzle()->setRotation(Quat::fromEuler(0, 20, 0));
    // The wall spans x 1 to 3, right of the view's centre, and this pixel is far to the left, so
    // the ray passes it by.
    tap(hand, {100, 900});
    ASSERT_EQ(shots, 2);
    ASSERT_EQ(bullets().size(), 1u) << "the first one has hit the wall";
    EXPECT_GT(engine::dot(bullets()[0]->transform().forward(), w.Muzzle()->forward()), 0.9999f);
}

TEST_F(WeaponTest, ATapDuringTheCooldownFiresNothingButTheBurstStillRuns) {
    InteractionController& hand = holder();
    Weapon& w = pistol({0, 0, 0.5f}, weaponData());
    frame();
    hand.Hold(w);
    int events = 0;
    // One counter serves all three events. An accepted tap raises each of them once and brings it
    // to 3, so any event from the refused tap would show as a higher number.
    w.onShot.subscribe([&](Weapon&) { ++events; });
    w.onInteract.subscribe([&](auto&) { ++events; });
    w.onInteracted.subscribe([&](auto&) { ++events; });
    tap(hand, {500, 500});
    ASSERT_EQ(events, 3);
    frames(2);
    // The scale is lowered first so that the burst is visible: a return to 1 could not be told
    // from a scale that had been 1 all along.
    runtime.time().setTimeScale(0.1f);
    tap(hand, {500, 500});
    EXPECT_EQ(events, 3) << "no shot, no event";
    EXPECT_EQ(bullets().size(), 1u);
    EXPECT_EQ(runtime.time().timeScale(), 1.0f) << "the controller's burst for the tap";
    EXPECT_EQ(hand.Held(), &static_cast<Tarvex::Runtime::CharacterSystem::IInteractable&>(w));
}

TEST_F(WeaponTest, AnEmptyPistolIsThrownByTheNextTap) {
    InteractionController& hand = holder();
    auto d = weaponData();
    d->ammo = 0;
    Weapon& w = pistol({0, 0, 0.5f}, d);
    frame();
    hand.Hold(w);
    ASSERT_TRUE(w.IsEmpty());
    int shots = 0;
    w.onShot.subscribe([&](Weapon&) { ++shots; });
    tap(hand, {500, 500});
    EXPECT_EQ(shots, 0);
    EXPECT_TRUE(bullets().empty());
    EXPECT_EQ(hand.Held(), nullptr);
    EXPECT_FALSE(w.rigidbody()->isKinematic());
    EXPECT_TRUE(w.collider()->isEnabled());
    // The push becomes velocity in a physics step, so one frame has to run before it is read. The
    // tap at (500, 500) is the centre of the 1000 × 1000 screen, which makes its ray run along +z.
    frame();
    EXPECT_GT(w.rigidbody()->velocity().z, 1.0f) << "pushed along the tap's ray";
}

}  // namespace
}  // namespace itemstest
