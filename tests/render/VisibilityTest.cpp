// Visibility of renderers and its hooks, computed headless (a RenderSystem without a device).

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "VisibilityProbe.h"
#include "engine/core/Log.h"

namespace rendertest {
namespace {

using engine::Vec3;
using Heard = std::vector<std::string>;

// Runs real frames and reads the results through the probe and the renderer. The system holds on
// to the runtime it is given, so it is declared after it: built later and destroyed first.
class VisibilityTest : public ::testing::Test {
protected:
    // The screen size is shared state and shapes the view (1280 / 720 is 16:9), so it is set again
    // before each test instead of relying on what ran earlier.
    void SetUp() override { engine::Screen::setSize(1280, 720); }

    /// A cube with a probe on its object.
    VisibilityProbe& probedCube(const Vec3& position) {
        // The probe must sit on the cube's own object, because the hooks go to the components of
        // the object whose renderer changed.
        engine::SceneObject& o = addCube(position, material("Lit", engine::Color::white()));
        return o.addComponent<VisibilityProbe>();
    }
    void frame() { runtime.frame(0.02f); }

    engine::Runtime runtime;                     ///< the engine under test
    engine::RenderSystem system{runtime};        ///< headless: culls, draws nothing
};

TEST_F(VisibilityTest, ReadsFalseUntilTheFirstRenderPassThenTheHookFires) {
    addCamera(runtime, Vec3{0, 0, -5});
    VisibilityProbe& probe = probedCube(Vec3{0, 0, 0});
    auto* renderer = probe.getComponent<engine::MeshRenderer>();
    // Nothing has been culled yet, so the cube reads invisible although it stands right in front
    // of the camera, and no hook may fire for that starting state.
    EXPECT_FALSE(renderer->isVisible());
    EXPECT_TRUE(probe.heard.empty());
    frame();
    EXPECT_TRUE(renderer->isVisible());
    EXPECT_EQ(probe.take(), (Heard{"visible"}));
    frame();
    EXPECT_TRUE(probe.take().empty()) << "no news while nothing changes";
}

TEST_F(VisibilityTest, LeavingAndEnteringTheViewSendsEachChangeOnce) {
    engine::Camera& camera = addCamera(runtime, Vec3{0, 0, -5});
    VisibilityProbe& probe = probedCube(Vec3{0, 0, 0});
    engine::Transform& cube = probe.transform();
    frame();
    // Throws away the "visible" from the first frame, so each step below sees just its own change.
    probe.take();

    struct Step {
        Vec3 position;       ///< where the cube goes
        bool visible;        ///< what it reads after a frame
        const char* what;    ///< the place, for failures
    };
    // The camera stands at z = -5 looking along +z, so z = 3 is 8 units ahead of it, z = 990 is
    // 995 ahead and z = 1200 is 1205 ahead. The cube starts visible and the rows alternate, so
    // each one is a change.
    const Step steps[] = {
        {{0, 0, -10}, false, "behind the camera"},
        {{0, 0, 3}, true, "back in front"},
        {{40, 0, 3}, false, "far off to the right"},
        {{8.6f, 0, 3}, true, "centre out at the right edge, a corner in"},
        {{0, 0, 1200}, false, "beyond the far plane"},
        {{0, 0, 990}, true, "just inside the far plane"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Read before the move, so the expected hook follows from the change and not from the row
        // alone. Two neighbouring rows with the same result would expect silence, which lets rows
        // be added or reordered freely.
        const bool before = probe.getComponent<engine::MeshRenderer>()->isVisible();
        cube.setPosition(step.position);
        frame();
        EXPECT_EQ(probe.getComponent<engine::MeshRenderer>()->isVisible(), step.visible);
        const Heard expected = before == step.visible ? Heard{} : Heard{step.visible ? "visible" : "invisible"};
        EXPECT_EQ(probe.take(), expected);
    }

    // Turning the camera away counts like moving the cube.
    camera.transform().setEulerAngles(Vec3{0, 180, 0});
    // The cube is still at z = 990 from the last step; half a turn about y puts it behind the
    // camera without the cube having moved.
    frame();
    EXPECT_EQ(probe.take(), (Heard{"invisible"}));
}

TEST_F(VisibilityTest, OnlyDrawingCamerasCount) {
    VisibilityProbe& probe = probedCube(Vec3{0, 0, 0});
    frame();
    EXPECT_TRUE(probe.take().empty()) << "no camera sees anything";

    // From z = 50 looking along +z the cube at the origin lies behind this camera, so a "visible"
    // below can come from the overlay alone.
    engine::Camera& base = addCamera(runtime, Vec3{0, 0, 50}, "Base");  // looks away from the cube
    engine::Camera& overlay = addCamera(runtime, Vec3{0, 0, -5}, "Overlay");
    overlay.object().addComponent<engine::CameraData>().renderType = engine::CameraRenderType::Overlay;
    frame();
    EXPECT_TRUE(probe.take().empty()) << "an overlay outside any stack draws nothing";

    base.object().addComponent<engine::CameraData>().cameraStack.emplace_back(overlay);
    frame();
    EXPECT_EQ(probe.take(), (Heard{"visible"})) << "an overlay in a base camera's stack";

    // The overlay itself stays enabled and in the stack, so this shows that its drawing depends on
    // the base camera.
    base.setEnabled(false);
    frame();
    EXPECT_EQ(probe.take(), (Heard{"invisible"})) << "a disabled base camera draws nothing, its stack neither";
}

TEST_F(VisibilityTest, DisabledRendererReadsInvisibleAtOnceAndItsObjectHearsNextPass) {
    addCamera(runtime, Vec3{0, 0, -5});
    VisibilityProbe& probe = probedCube(Vec3{0, 0, 0});
    auto* renderer = probe.getComponent<engine::MeshRenderer>();
    frame();
    probe.take();

    // The two answers differ in timing: isVisible() takes the enabled flag into account right
    // away, while the hook waits until the next pass compares old and new visibility.
    renderer->setEnabled(false);
    EXPECT_FALSE(renderer->isVisible());
    EXPECT_TRUE(probe.heard.empty());
    frame();
    EXPECT_EQ(probe.take(), (Heard{"invisible"}));
    // A disabled renderer is not even counted as a candidate, which is different from being
    // counted and culled.
    EXPECT_EQ(system.stats().renderers, 0);

    renderer->setEnabled(true);
    frame();
    EXPECT_EQ(probe.take(), (Heard{"visible"}));
    EXPECT_EQ(system.stats().visible, 1);
}

TEST_F(VisibilityTest, AHookThatDestroysItsObjectIsSafe) {
    addCamera(runtime, Vec3{0, 0, -5});
    VisibilityProbe& first = probedCube(Vec3{0, 0, 0});
    VisibilityProbe& second = probedCube(Vec3{1, 0, 0});
    engine::SceneObject& secondObject = second.object();
    // Destroys another renderer's object in the middle of sending hooks, so the pass must cope
    // with its set of renderers changing under it. From here on `second` may refer to a destroyed
    // component and is not read again.
    first.onVisible = [&] { runtime.destroy(secondObject); };  // may run before or after second hears
    frame();
    // A further full pass after the destruction, where a leftover entry for the gone renderer
    // would be used or counted.
    frame();
    EXPECT_EQ(system.stats().renderers, 1);
    EXPECT_EQ(first.heard, (Heard{"visible"}));
}

// Built by hand instead of with the fixture, because here the render system must come after the
// cubes, while the fixture creates it first.
TEST(VisibilityPickUp, ARenderSystemMadeLaterFindsWhatIsAlreadyEnabled) {
    engine::Screen::setSize(1280, 720);
    engine::Runtime runtime;
    addCamera(runtime, Vec3{0, 0, -5});
    engine::SceneObject& cube = addCube(Vec3{0, 0, 0}, material("Lit", engine::Color::white()));
    // The inactive cube must not be picked up: the count below is 1, not 2.
    addCube(Vec3{2, 0, 0}, material("Lit", engine::Color::white())).setActive(false);
    engine::RenderSystem system(runtime);
    runtime.frame(0.02f);
    EXPECT_EQ(system.stats().renderers, 1);
    EXPECT_TRUE(cube.getComponent<engine::MeshRenderer>()->isVisible());
}

}  // namespace
}  // namespace rendertest
