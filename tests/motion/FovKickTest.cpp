// The field-of-view kick is only set up: it records the camera's field of view and never
// touches it. The motion settings are content types.

#include <gtest/gtest.h>

#include <memory>

#include "engine/motion/FovKick.h"
#include "engine/motion/MotionTypes.h"
#include "engine/render/Camera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Runtime.h"

namespace engine {
namespace {

TEST(FovKick, SetUpRecordsTheFieldOfViewAndLeavesItAlone) {
    Runtime runtime;
    Camera& camera = runtime.createObject("Camera").addComponent<Camera>();
    camera.fieldOfView = 75.0f;
    FovKick kick;
    kick.settings = std::make_shared<FovKickSettings>();
    kick.settings->fovIncrease = 20.0f;
    kick.settings->timeToIncrease = 0.2f;
    kick.setup(camera);
    for (int i = 0; i < 30; ++i) runtime.frame(1.0f / 60);
    EXPECT_EQ(kick.originalFov(), 75.0f);
    EXPECT_EQ(camera.fieldOfView, 75.0f);
}

TEST(MotionTypes, TheThreeSettingsAreContentAssetsWithTheirFields) {
    registerMotionTypes();
    const auto& r = ComponentRegistry::instance();
    struct Case {
        const char* type;
        std::size_t fields;
    };
    for (const Case c : {Case{"HeadBobSettings", 4}, Case{"LandingDipSettings", 2}, Case{"FovKickSettings", 4}}) {
        SCOPED_TRACE(c.type);
        const ComponentRegistry::AssetType* t = r.asset(c.type);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->fields.size(), c.fields);
        EXPECT_NE(t->create(), nullptr);
    }
}

}  // namespace
}  // namespace engine
