// The landing dip: a linear ramp 0 → amount → 0, one sample per physics step, on scaled time.

#include <gtest/gtest.h>

#include <memory>

#include "engine/motion/LandingDip.h"
#include "engine/scene/Runtime.h"

namespace engine {
namespace {

/// Owns a dip and the routines that run it, as the player's controller does.
class DipHost final : public Component {
public:
    LandingDip dip;  ///< the unit under test
};

class LandingDipTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;  ///< the fixed step

    LandingDipTest() {
        auto settings = std::make_shared<LandingDipSettings>();
        settings->amount = 0.3f;
        settings->duration = 0.1f;  // five physics steps down, five back up
        host.dip.settings = settings;
    }

    void land() { host.start(host.dip.run()); }

    Runtime runtime;
    DipHost& host = runtime.createObject("Player").addComponent<DipHost>();
};

TEST_F(LandingDipTest, RampsDownToTheAmountAtDurationAndBackToZeroAtTwiceIt) {
    EXPECT_EQ(host.dip.offset(), 0.0f);
    land();
    EXPECT_EQ(host.dip.offset(), 0.0f);
    const float expected[] = {0.06f, 0.12f, 0.18f, 0.24f, 0.3f, 0.24f, 0.18f, 0.12f, 0.06f, 0.0f, 0.0f, 0.0f};
    for (float e : expected) {
        runtime.frame(kStep);
        EXPECT_NEAR(host.dip.offset(), e, 1e-5f);
    }
    EXPECT_EQ(host.dip.offset(), 0.0f);
    EXPECT_EQ(runtime.routines().waitingCount(), 0u);
}

TEST_F(LandingDipTest, SamplesOncePerPhysicsStepSoSlowMotionStretchesIt) {
    runtime.time().setTimeScale(0.5f);
    land();
    runtime.frame(kStep);  // half a step of scaled time: no physics step yet
    EXPECT_EQ(host.dip.offset(), 0.0f);
    runtime.frame(kStep);
    EXPECT_NEAR(host.dip.offset(), 0.06f, 1e-5f);
    runtime.frame(kStep);
    EXPECT_NEAR(host.dip.offset(), 0.06f, 1e-5f);
    for (int i = 0; i < 7; ++i) runtime.frame(kStep);
    EXPECT_NEAR(host.dip.offset(), 0.3f, 1e-5f);
}

TEST_F(LandingDipTest, LandingAgainRestartsFromZeroAndResetStops) {
    land();
    for (int i = 0; i < 4; ++i) runtime.frame(kStep);
    EXPECT_NEAR(host.dip.offset(), 0.24f, 1e-5f);
    land();
    EXPECT_EQ(host.dip.offset(), 0.0f);
    runtime.frame(kStep);
    EXPECT_NEAR(host.dip.offset(), 0.06f, 1e-5f);
    runtime.frame(kStep);
    EXPECT_NEAR(host.dip.offset(), 0.12f, 1e-5f);

    host.dip.reset();
    EXPECT_EQ(host.dip.offset(), 0.0f);
    runtime.frame(kStep);
    EXPECT_EQ(host.dip.offset(), 0.0f);
    EXPECT_EQ(runtime.routines().waitingCount(), 0u);
}

TEST_F(LandingDipTest, WithoutSettingsOrLengthThereIsNoDip) {
    host.dip.settings.reset();
    land();
    runtime.frame(kStep);
    EXPECT_EQ(host.dip.offset(), 0.0f);
    host.dip.settings = std::make_shared<LandingDipSettings>();  // duration 0
    host.dip.settings->amount = 1.0f;
    land();
    runtime.frame(kStep);
    EXPECT_EQ(host.dip.offset(), 0.0f);
}

}  // namespace
}  // namespace engine
