// The head bob's sway: rest position plus ranges × curve at two phases that advance with speed
// and wrap at the curve's last key; the camera's depth is always put at 0.

#include <gtest/gtest.h>

#include <memory>

#include "engine/motion/HeadBob.h"
#include "engine/render/Camera.h"
#include "engine/scene/Runtime.h"

namespace engine {
namespace {

class HeadBobTest : public ::testing::Test {
protected:
    HeadBobTest() {
        camera.transform().setLocalPosition(rest);
        // A straight line over one period of 2: the curve's value is the phase itself.
        settings->curve = AnimationCurve::linear(0, 0, 2, 2);
        settings->horizontalRange = 0.5f;
        settings->verticalRange = 0.25f;
        runtime.frame(0.1f);  // the bob reads this frame's 0.1 s
    }

    Runtime runtime;
    Camera& camera = runtime.createObject("Camera").addComponent<Camera>();
    const Vec3 rest{0.1f, 1.5f, 0.7f};
    std::shared_ptr<HeadBobSettings> settings = std::make_shared<HeadBobSettings>();
};

TEST_F(HeadBobTest, PhasesAdvanceWithSpeedOverStrideAndWrapAtTheLastKey) {
    struct Case {
        const char* name;
        float ratio;     ///< vertical phase speed ÷ horizontal
        float speed;     ///< metres / s
        float interval;  ///< metres per period
        int calls;       ///< frames of 0.1 s
        float phaseX;    ///< expected horizontal phase
        float phaseY;    ///< expected vertical phase
    };
    const Case cases[] = {
        {"one call", 2, 2, 1, 1, 0.2f, 0.4f},
        {"a longer stride slows the sway", 1, 2, 4, 3, 0.15f, 0.15f},
        {"both phases wrap past 2", 1, 5, 1, 5, 0.5f, 0.5f},
        {"the faster vertical phase wraps first", 3, 5, 1, 3, 1.5f, 0.5f},
        {"standing still", 2, 0, 1, 3, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings->verticalToHorizontalRatio = c.ratio;
        HeadBob bob;
        bob.settings = settings;
        bob.setup(camera, c.interval);
        Vec3 p;
        for (int i = 0; i < c.calls; ++i) p = bob.doHeadBob(c.speed);
        EXPECT_NEAR(p.x, rest.x + 0.5f * c.phaseX, 1e-4f);
        EXPECT_NEAR(p.y, rest.y + 0.25f * c.phaseY, 1e-4f);
        EXPECT_EQ(p.z, 0.0f);
    }
}

TEST_F(HeadBobTest, RestIsTakenAtSetUpAndWithoutSettingsThereIsNoSway) {
    HeadBob bob;
    bob.settings = settings;
    bob.setup(camera, 1);
    camera.transform().setLocalPosition({5, 5, 5});  // later moves of the camera do not count
    const Vec3 p = bob.doHeadBob(2);
    EXPECT_NEAR(p.x, rest.x + 0.5f * 0.2f, 1e-4f);
    EXPECT_NEAR(p.y, rest.y + 0.25f * 0.2f, 1e-4f);

    HeadBob still;
    still.setup(camera, 1);
    const Vec3 q = still.doHeadBob(3);
    EXPECT_EQ(q.x, 5.0f);
    EXPECT_EQ(q.y, 5.0f);
    EXPECT_EQ(q.z, 0.0f);
}

TEST_F(HeadBobTest, ANonPositiveStrideHoldsThePhaseWithAWarning) {
    log::Capture log;
    HeadBob bob;
    bob.settings = settings;
    bob.setup(camera, 0);
    EXPECT_TRUE(log.contains("head bob base interval", log::Level::warning));
    const Vec3 p = bob.doHeadBob(4);
    EXPECT_NEAR(p.x, rest.x, 1e-6f);
    EXPECT_NEAR(p.y, rest.y, 1e-6f);
}

}  // namespace
}  // namespace engine
