// The confetti emitters go to the screen's edges on the camera's near plane each time the
// component is enabled.

#include <gtest/gtest.h>

#include "VisualTest.h"
#include "engine/core/Screen.h"
#include "engine/math/Quat.h"
#include "engine/render/Camera.h"
#include "src/visual/PlacingConfetti.h"

namespace {

using Orbin::Visual::PlacingConfetti;

// Checks that enabling the component moves two emitters to world positions derived from the
// screen's left and right edges. The fixture sets a portrait screen first, because the expected
// points are computed from its pixel size through the same camera. Positions are compared per axis
// with a small tolerance, as they pass through a rotated camera's projection.
void expectNear(const engine::Vec3& actual, const engine::Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class Confetti : public visualtest::VisualTest {
protected:
    Confetti() { engine::Screen::setSize(1080, 1920); }
    // The screen size is static state that outlives the fixture, so it is put back for the tests
    // that run afterwards.
    ~Confetti() override { engine::Screen::setSize(1280, 720); }
};

TEST_F(Confetti, PlacesTheEmittersBelowTheTopCornersOnEveryEnable) {
    engine::SceneObject& camObject = runtime.createObject("ResultCamera");
    camObject.transform().setPosition({2, 1, -4});
    camObject.transform().setRotation(engine::Quat::fromEuler({10, 30, 0}));
    auto& camera = camObject.addComponent<engine::Camera>();
    // This distance is also the z of the screen points below, which puts them on the near plane.
    camera.nearClipPlane = 0.5f;
    engine::SceneObject& left = runtime.createObject("ConfettiLeft");
    engine::SceneObject& right = runtime.createObject("ConfettiRight");

    engine::SceneObject& o = inactiveObject("Confetti");
    auto& confetti = o.addComponent<PlacingConfetti>();
    confetti.camera.reset(&camera);
    confetti.left.reset(&left.transform());
    confetti.right.reset(&right.transform());
    confetti.offset = 0.25f;
    o.setActive(true);

    // 1920 − 1920/5 = 1536 and 1920 − 1920/7 = 1646 (whole pixels).
    const engine::Vec3 leftEdge = camera.screenToWorldPoint({0, 1536, 0.5f});
    const engine::Vec3 rightEdge = camera.screenToWorldPoint({1080, 1646, 0.5f});
    // The sideways offset and the 5 units of depth are added along the world axes, not the
    // camera's, although the camera is turned by 30 degrees.
    expectNear(left.transform().position(), leftEdge + engine::Vec3{-0.25f, 0, 5});
    expectNear(right.transform().position(), rightEdge + engine::Vec3{0.25f, 0, 5});

    // Moves the emitter away, so the last check can pass only if enabling again places it anew.
    left.transform().setPosition({});
    confetti.setEnabled(false);
    confetti.setEnabled(true);
    expectNear(left.transform().position(), leftEdge + engine::Vec3{-0.25f, 0, 5});
}

TEST_F(Confetti, AMissingEmitterIsAnErrorNamingTheField) {
    engine::SceneObject& camObject = runtime.createObject("Camera");
    auto& camera = camObject.addComponent<engine::Camera>();
    engine::SceneObject& o = inactiveObject("Confetti");
    auto& confetti = o.addComponent<PlacingConfetti>();
    confetti.camera.reset(&camera);
    // The camera and the left emitter are set, so the right one is the only reference left to
    // report.
    confetti.left.reset(&runtime.createObject("Left").transform());
    o.setActive(true);
    EXPECT_TRUE(log.contains("field \"right\"", engine::log::Level::error));
}

}  // namespace
