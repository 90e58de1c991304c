// The frame clocks and the physics accumulator: the real delta is clamped before scaling, and
// the fixed step never changes with the time scale.

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTest.h"
#include "engine/time/Time.h"

namespace enginetest {
namespace {

struct ClampCase {
    const char* name;     ///< for the test name
    float realDelta;      ///< what the backend measured
    float timeScale;      ///< the game's time scale
    float unscaledDelta;  ///< expected unscaledDeltaTime()
    float scaledDelta;    ///< expected deltaTime()

    friend void PrintTo(const ClampCase& c, std::ostream* os) { *os << c.name; }
};

class TimeClampTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(TimeClampTest, RealDeltaIsClampedToAThirdOfASecondBeforeScaling) {
    const ClampCase c = GetParam();
    engine::Time t;
    t.setTimeScale(c.timeScale);
    t.beginFrame(c.realDelta);
    EXPECT_FLOAT_EQ(t.unscaledDeltaTime(), c.unscaledDelta);
    EXPECT_FLOAT_EQ(t.deltaTime(), c.scaledDelta);
    EXPECT_DOUBLE_EQ(t.time(), static_cast<double>(c.scaledDelta));
    EXPECT_FLOAT_EQ(t.fixedDeltaTime(), 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Deltas, TimeClampTest,
                         ::testing::Values(ClampCase{"oneFrame", 1.0f / 60, 1.0f, 1.0f / 60, 1.0f / 60},
                                           ClampCase{"oneSecond", 1.0f, 1.0f, 1.0f / 3, 1.0f / 3},
                                           ClampCase{"longStallAtHalfSpeed", 5.0f, 0.5f, 1.0f / 3, 1.0f / 6},
                                           ClampCase{"paused", 0.1f, 0.0f, 0.1f, 0.0f},
                                           ClampCase{"negativeDelta", -0.5f, 1.0f, 0.0f, 0.0f},
                                           ClampCase{"infiniteDelta", std::numeric_limits<float>::infinity(), 1.0f, 1.0f / 3, 1.0f / 3},
                                           ClampCase{"nanDelta", std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0f, 0.0f},
                                           ClampCase{"nanTimeScale", 0.1f, std::numeric_limits<float>::quiet_NaN(), 0.1f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

class PhysicsStepTest : public EngineTest {
protected:
    PhysicsStepTest() {
        engine::SceneObject& obj = runtime.createObject("Body");
        Probe& p = addProbe(obj, "B");
        p.on("physicsStep", [&] {
            stepFrames.push_back(framesRun);
            stepDeltas.push_back(runtime.time().deltaTime());
        });
    }
    void run(int count, float realDelta) {
        for (int i = 0; i < count; ++i) {
            ++framesRun;
            frame(realDelta);
        }
    }

    int framesRun = 0;               ///< frames run so far (the current one included)
    std::vector<int> stepFrames;     ///< the frame of each physics step
    std::vector<float> stepDeltas;   ///< deltaTime() seen inside each step
};

TEST_F(PhysicsStepTest, AtTimeScaleOneTenthAStepComesEveryTwelveFramesAndKeepsItsLength) {
    runtime.time().setTimeScale(0.1f);
    run(120, 1.0f / 60);
    ASSERT_EQ(stepFrames.size(), 10u);
    for (std::size_t i = 1; i < stepFrames.size(); ++i) EXPECT_EQ(stepFrames[i] - stepFrames[i - 1], 12) << "step " << i;
    for (float d : stepDeltas) EXPECT_FLOAT_EQ(d, 0.02f);
    EXPECT_FLOAT_EQ(runtime.time().fixedDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(runtime.time().deltaTime(), 1.0f / 600) << "outside the steps deltaTime() is the scaled frame delta";
}

TEST_F(PhysicsStepTest, ALongFrameStepsOnlyForTheClampedDelta) {
    run(1, 2.0f);  // clamped to 1/3 s: 16 whole steps, 0.0133 s carried over
    EXPECT_EQ(stepFrames.size(), 16u);
    run(1, 0.005f);  // 0.0183 s built up: still short of a step
    EXPECT_EQ(stepFrames.size(), 16u);
    run(1, 0.005f);
    EXPECT_EQ(stepFrames.size(), 17u);
}

}  // namespace
}  // namespace enginetest
