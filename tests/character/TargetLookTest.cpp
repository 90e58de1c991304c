// The player's turn toward the aim target's heading: each smoothing step closes
// rotationSmooth × frame time of the heading gap, the short way round, and keeps pitch and roll.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Quat.h"
#include "engine/scene/Runtime.h"
#include "src/character/TargetLook.h"

namespace charactertest {
namespace {

using Tarvex::Runtime::CharacterSystem::TargetLook;

class TargetLookTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;  ///< scaled frame time at 60 fps, time scale 1

    void place(const engine::Vec3& lookEuler, const engine::Vec3& targetEuler) {
        player.transform().setRotation(engine::Quat::fromEuler(lookEuler));
        aim.transform().setRotation(engine::Quat::fromEuler(targetEuler));
        look.Init(&player.transform(), &aim.transform());
    }
    engine::Vec3 euler() const { return engine::toEuler(player.transform().rotation()); }

    engine::Runtime runtime;
    engine::SceneObject& player = runtime.createObject("Player");
    engine::SceneObject& aim = runtime.createObject("Cart");
    TargetLook look;  ///< rotationSmooth at its default, 3
};

/// The signed gap from a to b, wrapped into (-180, 180].
float gap(float a, float b) {
    float d = std::fmod(b - a + 540.0f, 360.0f) - 180.0f;
    return d == -180.0f ? 180.0f : d;
}

TEST_F(TargetLookTest, EachStepAtSixtyFramesClosesFivePercentOfTheHeadingGapTheShortWay) {
    struct Case {
        const char* name;
        float from;  ///< player heading
        float to;    ///< aim target heading
    };
    for (const Case c : {Case{"to the right", 0, 40}, Case{"to the left", 100, 20}, Case{"right across 0/360", 350, 10},
                         Case{"left across 0/360", 10, 330}}) {
        SCOPED_TRACE(c.name);
        place({0, c.from, 0}, {0, c.to, 0});
        const float start = gap(c.from, c.to);
        for (int k = 1; k <= 10; ++k) {
            look.Smooth(kFrame);
            EXPECT_NEAR(gap(euler().y, c.to), start * std::pow(0.95f, static_cast<float>(k)), 1e-2f) << "step " << k;
        }
    }
}

TEST_F(TargetLookTest, PitchAndRollStayAndOnlyTheTargetsHeadingCounts) {
    place({20, 0, 10}, {35, 60, 15});
    look.Smooth(kFrame);
    EXPECT_NEAR(euler().x, 20.0f, 1e-3f);
    EXPECT_NEAR(euler().y, 3.0f, 1e-3f);
    EXPECT_NEAR(euler().z, 10.0f, 1e-3f);
    EXPECT_EQ(look.eulerRotation.x, euler().x);
}

TEST_F(TargetLookTest, SlowMotionTurnsSlowerAndALongFrameArrivesWithoutOvershoot) {
    place({0, 0, 0}, {0, 40, 0});
    look.Smooth(kFrame * 0.1f);  // time scale 0.1: a tenth of the turn
    EXPECT_NEAR(euler().y, 0.2f, 1e-3f);
    look.Smooth(1.0f);  // 3 × 1 s clamps to the whole gap
    EXPECT_NEAR(euler().y, 40.0f, 1e-3f);
}

TEST_F(TargetLookTest, NothingTurnsBeforeInitOrWithoutATarget) {
    player.transform().setRotation(engine::Quat::fromEuler(0, 10, 0));
    aim.transform().setRotation(engine::Quat::fromEuler(0, 90, 0));
    look.Smooth(kFrame);
    EXPECT_NEAR(euler().y, 10.0f, 1e-4f);
    EXPECT_FALSE(look.initialized);

    look.Init(&player.transform(), nullptr);
    EXPECT_TRUE(look.initialized);
    look.Smooth(kFrame);
    EXPECT_NEAR(euler().y, 10.0f, 1e-4f);

    look.Init(&player.transform(), &aim.transform());
    runtime.destroy(aim);
    runtime.frame(kFrame);  // the cart is gone at the end of the frame
    look.Smooth(kFrame);
    EXPECT_NEAR(euler().y, 10.0f, 1e-4f);
}

}  // namespace
}  // namespace charactertest
