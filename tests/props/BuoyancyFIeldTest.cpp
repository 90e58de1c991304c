// The buoyancy field: a lift that grows with the field's own clock while bodies are inside, a
// clock shared by every body, and a damped, reset exit.

#include <gtest/gtest.h>

#include <cmath>

#include "PropsTest.h"
#include "src/props/BuoyancyFIeld.h"

namespace {

using engine::Vec3;
using Tarvex::Runtime::DebugSystem::BuoyancyFIeld;

constexpr float kG = 9.81f;

class BuoyancyFIeldTest : public propstest::PropsTest {
protected:
    BuoyancyFIeld& field(float buoyancyForce = 0.0f) {
        engine::SceneObject& o = object("Field", {0, 0, 0});
        volume(o, {6, 20, 6});
        auto& f = o.addComponent<BuoyancyFIeld>();
        f._buoyancyForce = buoyancyForce;
        return f;
    }
    /// The lift a body felt over the last step, from its velocity change (gravity taken out).
    static float liftOver(float vBefore, float vAfter) { return (vAfter - vBefore) / kStep + kG; }
};

TEST_F(BuoyancyFIeldTest, AFreshFieldLiftsAnEnteringBodyByGravityTimesEToTheClock) {
    BuoyancyFIeld& f = field(0.0f);
    engine::Rigidbody& barrel = body("Barrel", {0, 0, 0}, 3.0f);
    frame();  // the step it entered: the clock advances and the lift is applied for the next step
    EXPECT_NEAR(f._time, 1.5f + kStep / 3.0f, 1e-6f);
    const float v0 = barrel.velocity().y;
    EXPECT_NEAR(v0, -kG * kStep, 1e-4f) << "only gravity acted on the first step";
    frame();
    const float v1 = barrel.velocity().y;
    EXPECT_NEAR(liftOver(v0, v1), kG * std::exp(1.5f + kStep / 3.0f), 0.01f) << "about 44.3, whatever the mass";
    EXPECT_GT(v1, 0.0f);
    const float y1 = barrel.transform().position().y;
    frames(5);
    EXPECT_GT(barrel.transform().position().y, y1) << "it rises";
    EXPECT_NEAR(f._time, 1.5f + 7.0f * kStep / 3.0f, 1e-5f);
}

TEST_F(BuoyancyFIeldTest, TheBaseForceAddsToGravitysPull) {
    BuoyancyFIeld& f = field(2.0f);
    engine::Rigidbody& barrel = body("Barrel", {0, 0, 0});
    frames(3);
    const float v0 = barrel.velocity().y;
    const float clock = f._time;
    frame();
    EXPECT_NEAR(liftOver(v0, barrel.velocity().y), (2.0f + kG) * std::exp(clock), 0.01f);
}

TEST_F(BuoyancyFIeldTest, TwoBodiesRunTheSharedClockTwiceAsFastAndFeelTheSameLift) {
    BuoyancyFIeld& f = field(0.0f);
    engine::Rigidbody& a = body("A", {-1, 0, 0});
    engine::Rigidbody& b = body("B", {1, 0, 0}, 5.0f);
    frame();
    EXPECT_NEAR(f._time, 1.5f + 2.0f * kStep / 3.0f, 1e-6f);
    for (int i = 0; i < 10; ++i) {
        const float clock = f._time;
        const float va = a.velocity().y;
        const float vb = b.velocity().y;
        frame();
        EXPECT_NEAR(f._time, clock + 2.0f * kStep / 3.0f, 1e-5f) << "step " << i;
        // Each lift used the clock as it stood at its own call: one or two thirds of a step on.
        const float liftA = liftOver(va, a.velocity().y);
        const float liftB = liftOver(vb, b.velocity().y);
        const float low = kG * std::exp(clock - kStep / 3.0f);
        const float high = kG * std::exp(clock);
        EXPECT_GE(std::min(liftA, liftB), low - 0.02f) << "step " << i;
        EXPECT_LE(std::max(liftA, liftB), high + 0.02f) << "step " << i;
        EXPECT_NEAR(liftA, liftB, 0.01f * high) << "step " << i;
    }
}

TEST_F(BuoyancyFIeldTest, ALeavingBodyKeepsAThirdOfItsVelocityAndTheClockRestartsLow) {
    BuoyancyFIeld& f = field(0.0f);
    engine::Rigidbody& barrel = body("Barrel", {0, 0, 0});
    barrel.setVelocity({3, 0, 0});
    frames(5);
    const Vec3 before = barrel.velocity();
    const float clock = f._time;
    barrel.movePosition({20, 0, 0});  // out of the volume for the next step
    frame();
    // The step still carried the last lift; the exit then divided what the step left.
    const Vec3 stepped{before.x, before.y + (kG * std::exp(clock) - kG) * kStep, before.z};
    const Vec3 v = barrel.velocity();
    EXPECT_NEAR(v.x, stepped.x / 3.0f, 1e-3f);
    EXPECT_NEAR(v.y, stepped.y / 3.0f, 1e-3f);
    EXPECT_NEAR(v.z, 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(f._time, 0.1f);

    // The next body to come in starts from the low clock: e^0.1 instead of e^1.5.
    engine::Rigidbody& next = body("Next", {0, 0, 0});
    frame();
    EXPECT_NEAR(f._time, 0.1f + kStep / 3.0f, 1e-6f);
    const float v0 = next.velocity().y;
    frame();
    EXPECT_NEAR(liftOver(v0, next.velocity().y), kG * std::exp(0.1f + kStep / 3.0f), 0.01f);
}

}  // namespace
