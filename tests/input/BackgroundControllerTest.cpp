// The background fit: a sprite under a perspective camera sized to fill the camera's view one
// metre in front of its far clipping plane, at creation and on demand.

#include <gtest/gtest.h>

#include <cmath>

#include "InputTest.h"
#include "engine/core/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "src/input/BackgroundController.h"

namespace {

using Orbin::InputSystem::BackgroundController;

// Tests how a background sprite is placed and sized from the camera above it and the screen size.
// The helper builds the camera and an inactive child, then activates the child, and that
// activation performs the first fit. The tests compare the result with the view height 2 · d ·
// tan(fov / 2) at d = far clip − 1, with the width following the screen's aspect ratio. Screen
// size is static, so the fixture puts back 1280 by 720 for tests that rely on it.
class Background : public inputtest::InputTest {
protected:
    ~Background() override { engine::Screen::setSize(1280, 720); }

    /// A camera with a background child (sprite renderer unless `withSprite` is false).
    BackgroundController& makeBackground(float fieldOfView, float farClip, bool withSprite = true) {
        engine::SceneObject& cam = runtime.createObject("Camera");
        camera = &cam.addComponent<engine::Camera>();
        camera->fieldOfView = fieldOfView;
        camera->farClipPlane = farClip;
        // Inactive until the end, so the controller finds its parent camera, the camera's settings
        // and the sprite all in place when it comes to life.
        engine::SceneObject& back = inactiveObject("Backdrop");
        back.transform().setParent(&cam.transform(), false);
        if (withSprite) sprite = &back.addComponent<engine::SpriteRenderer>();
        auto& b = back.addComponent<BackgroundController>();
        back.setActive(true);
        return b;
    }

    engine::Camera* camera = nullptr;
    engine::SpriteRenderer* sprite = nullptr;
};

TEST_F(Background, FillsTheViewJustInsideTheFarPlaneAtCreation) {
    struct Case {
        int width, height;
        float fov, farClip, z, viewHeight;
    };
    // With 60 degrees and far clip 1000, the height is 2 · 999 · tan 30° ≈ 1153.55 and the width
    // is 16/9 of that, about 2050.75. With 90 degrees and far clip 101, it is 2 · 100 · 1 = 200,
    // and the portrait screen gives 112.5 across.
    for (const Case c : {Case{1280, 720, 60.0f, 1000.0f, 999.0f, 1153.5458f},
                         Case{1080, 1920, 90.0f, 101.0f, 100.0f, 200.0f}}) {
        SCOPED_TRACE(c.fov);
        // Must come before makeBackground, because the fit reads the screen during activation.
        engine::Screen::setSize(c.width, c.height);
        BackgroundController& b = makeBackground(c.fov, c.farClip);
        EXPECT_EQ(b.renderer.get(), sprite) << "found on its own object";
        EXPECT_EQ(b.camera.get(), camera) << "found above it";
        const engine::Vec3 p = b.transform().localPosition();
        EXPECT_EQ(p.x, 0.0f);
        EXPECT_EQ(p.y, 0.0f);
        EXPECT_FLOAT_EQ(p.z, c.z);
        EXPECT_NEAR(sprite->size.y, c.viewHeight, 1e-2f);
        EXPECT_NEAR(sprite->size.x, c.viewHeight * static_cast<float>(c.width) / static_cast<float>(c.height), 1e-2f);
    }
}

// Now d = 50 and tan 45° = 1, so the height is 100 and the width about 177.8. The object is first
// moved to {3, 4, 5} to show that the refit resets x rather than changing depth alone.
TEST_F(Background, AdjustBackgroundRefitsAfterTheCameraChanged) {
    BackgroundController& b = makeBackground(60.0f, 1000.0f);
    camera->fieldOfView = 90.0f;
    camera->farClipPlane = 51.0f;
    b.transform().setLocalPosition({3, 4, 5});
    b.AdjustBackground();
    EXPECT_FLOAT_EQ(b.transform().localPosition().z, 50.0f);
    EXPECT_EQ(b.transform().localPosition().x, 0.0f);
    EXPECT_NEAR(sprite->size.y, 100.0f, 1e-3f);
    EXPECT_NEAR(sprite->size.x, 100.0f * 1280.0f / 720.0f, 1e-3f);
}

// The object has no parent, so no camera can be found. The odd size and position are markers: had
// any part of the fit run, one of them would differ.
TEST_F(Background, WithoutACameraItLogsAndLeavesTheSpriteAlone) {
    engine::SceneObject& back = inactiveObject("Backdrop");
    sprite = &back.addComponent<engine::SpriteRenderer>();
    sprite->size = {2, 3};
    back.transform().setLocalPosition({1, 1, 1});
    back.addComponent<BackgroundController>();
    back.setActive(true);
    EXPECT_TRUE(log.contains("Backdrop (", engine::log::Level::error));
    EXPECT_TRUE(log.contains("field \"camera\"", engine::log::Level::error));
    EXPECT_EQ(sprite->size, engine::Vec2(2, 3));
    EXPECT_EQ(back.transform().localPosition(), engine::Vec3(1, 1, 1));
}

// The move needs just the camera, so it is done before the missing renderer is reported, and the
// depth is still 1000 − 1 = 999.
TEST_F(Background, WithoutASpriteItLogsAfterMovingIntoPlace) {
    BackgroundController& b = makeBackground(60.0f, 1000.0f, false);
    EXPECT_TRUE(log.contains("field \"renderer\"", engine::log::Level::error));
    EXPECT_FLOAT_EQ(b.transform().localPosition().z, 999.0f);
}

}  // namespace
