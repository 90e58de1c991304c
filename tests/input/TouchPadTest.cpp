// The touch pad: which finger it tracks, its quadratic response with the per-axis dead zone,
// its control styles and axis options, and how its axes meet the registry and the frame.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "InputTest.h"
#include "src/input/CrossPlatformInputManager.h"
#include "src/input/TouchPad.h"

namespace {

using Orbin::InputSystem::CrossPlatformInputManager;
using Orbin::InputSystem::TouchPad;

// Plays single fingers on a TouchPad by calling its pointer methods directly, and reads the result
// from the static axis registry, which the pad writes to when a frame runs. The fixture builds a
// configured live pad and records the pointer ids its events report; a typical test presses,
// drags, runs a frame and then compares both axes. Each output is the offset on that axis times
// the length of the whole offset, divided by the squared radius, so with radius 100 an offset of
// {60, 80} gives {0.6, 0.8}.
struct Axes {
    float h, v;
};

class Pad : public inputtest::InputTest {
protected:
    using InputTest::InputTest;

    /// A live pad set up by `setUp` first; radius 100 px unless `radius` is 0.
    TouchPad& makePad(const std::function<void(TouchPad&)>& setUp = {}, float radius = 100.0f) {
        engine::SceneObject& o = inactiveObject("Touch");
        TouchPad& p = o.addComponent<TouchPad>();
        // Runs before activation because the pad registers its axes as it comes alive, and
        // axesToUse must be settled by then.
        if (setUp) setUp(p);
        o.setActive(true);
        if (radius > 0.0f) p.SetRadius(radius);
        p.onDown.subscribe([this](engine::PointerEventData& e) { downs.push_back(e.pointerId); });
        p.onDrag.subscribe([this](engine::PointerEventData& e) { drags.push_back(e.pointerId); });
        p.onUp.subscribe([this](engine::PointerEventData& e) { ups.push_back(e.pointerId); });
        // The finger helpers act on the latest pad, so a test that makes several must finish with
        // one before making the next.
        pad = &p;
        return p;
    }

    // The event system's calls for finger `id`.
    void down(int id, engine::Vec2 at) {
        auto e = pointer(id, at, at);
        pad->pointerDown(e);
    }
    void dragTo(int id, engine::Vec2 at) {
        auto e = pointer(id, at);
        e.dragging = true;
        pad->drag(e);
    }
    void up(int id, engine::Vec2 at) {
        auto e = pointer(id, at);
        pad->pointerUp(e);
    }

    static Axes axes() {
        // GetAxis registers a name it does not find, so any AxisExists check has to come before
        // this call.
        return {CrossPlatformInputManager::GetAxis("Horizontal"), CrossPlatformInputManager::GetAxis("Vertical")};
    }

    TouchPad* pad = nullptr;  ///< made by makePad()
    std::vector<int> downs;   ///< pointer ids of onDown
    std::vector<int> drags;   ///< pointer ids of onDrag
    std::vector<int> ups;     ///< pointer ids of onUp
};

constexpr float kTolerance = 1e-5f;

TEST_F(Pad, ResponseIsQuadraticUnclampedWithADeadZoneBelowTheDragThreshold) {
    struct Case {
        const char* what;
        engine::Vec2 offset;
        Axes expected;
    };
    // At {10, 0} the result is 10 * 10 / 10000 = 0.01. The last row also fixes the order of steps:
    // the 9 is dropped before the length is taken, since a length of about 100.4 would give 1.004
    // on the vertical axis, outside the tolerance.
    const std::vector<Case> cases{
        {"held still", {0, 0}, {0, 0}},
        {"one pixel under the threshold", {9, 0}, {0, 0}},
        {"under the threshold on both axes", {-9, 9}, {0, 0}},
        {"exactly the threshold counts", {10, 0}, {0.01f, 0}},
        {"half the radius", {50, 0}, {0.25f, 0}},
        {"the radius", {100, 0}, {1, 0}},
        {"twice the radius, not clamped", {200, 0}, {4, 0}},
        {"down and left", {0, -100}, {0, -1}},
        {"direction kept", {60, 80}, {0.6f, 0.8f}},
        {"dead zone per axis", {9, 100}, {0, 1}},
    };
    for (auto style : {TouchPad::ControlStyle::Absolute, TouchPad::ControlStyle::Relative}) {
        SCOPED_TRACE(style == TouchPad::ControlStyle::Absolute ? "Absolute" : "Relative");
        makePad([style](TouchPad& p) { p.controlStyle = style; });
        // A press away from the origin makes a pad that measured from the screen corner fail.
        const engine::Vec2 press{500, 400};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            down(1, press);
            dragTo(1, press + c.offset);
            frame();
            EXPECT_NEAR(axes().h, c.expected.h, kTolerance);
            EXPECT_NEAR(axes().v, c.expected.v, kTolerance);
            // Lifting the finger lets the next case's press be taken, as a pad that tracks a
            // finger ignores other presses.
            up(1, press + c.offset);
        }
        // Deactivating frees the axis names; otherwise the pad for the next style would be refused
        // as a duplicate.
        pad->object().setActive(false);
    }
}

TEST_F(Pad, WithoutARadiusThePadOutputsNothing) {
    makePad({}, 0.0f);
    down(1, {100, 100});
    dragTo(1, {300, 100});
    frame();
    EXPECT_EQ(axes().h, 0.0f);
    // The factor stays zero when no radius was set, which makes each product zero instead of
    // dividing by zero.
    EXPECT_EQ(pad->OneDivSqrRadius(), 0.0f);
}

TEST_F(Pad, ASecondFingerIsIgnoredWhileTheFirstSteers) {
    makePad();
    down(1, {100, 100});
    down(2, {500, 500});
    EXPECT_EQ(downs, std::vector<int>{1});
    EXPECT_EQ(pad->TrackedId(), 1);

    dragTo(2, {900, 100});
    dragTo(1, {150, 100});
    EXPECT_EQ(drags, std::vector<int>{1});
    up(2, {900, 100});
    EXPECT_TRUE(ups.empty());
    frame();
    // The first finger moved 50 px, giving 50 * 50 / 10000 = 0.25; had the second press at x = 500
    // replaced the origin, the value would be large and negative.
    EXPECT_NEAR(axes().h, 0.25f, kTolerance) << "measured from the first finger's press";

    up(1, {150, 100});
    EXPECT_EQ(ups, std::vector<int>{1});
    EXPECT_EQ(pad->TrackedId(), -1);
    down(2, {700, 700});
    EXPECT_EQ(downs, (std::vector<int>{1, 2})) << "a new press is taken once the first lifted";
}

TEST_F(Pad, ReleaseZeroesTheAxesAtOnceAndThenThePadWritesNothing) {
    makePad();
    down(1, {100, 100});
    dragTo(1, {200, 200});
    frame();
    // The offset {100, 100} is about 141.42 long, so each axis gets 100 * 141.42 / 10000, about
    // 1.4142.
    ASSERT_NEAR(axes().h, 1.414214f, 1e-4f);
    up(1, {200, 200});
    // No frame runs between the release and these reads, so the zeros must come from pointerUp
    // itself.
    EXPECT_EQ(axes().h, 0.0f);
    EXPECT_EQ(axes().v, 0.0f);
    EXPECT_FALSE(pad->IsDragging());

    // Stands for another writer of the same axis; a pad that kept writing zeros while idle would
    // erase the value in the next frame.
    CrossPlatformInputManager::SetAxis("Horizontal", 0.3f);
    frame();
    EXPECT_EQ(axes().h, 0.3f) << "an idle pad leaves the axes alone";
}

TEST_F(Pad, AxisOptionsRegisterAndDriveOnlyTheirAxes) {
    struct Case {
        TouchPad::AxisOption option;
        bool horizontal, vertical;
    };
    for (const Case c : {Case{TouchPad::AxisOption::Both, true, true}, Case{TouchPad::AxisOption::OnlyHorizontal, true, false},
                         Case{TouchPad::AxisOption::OnlyVertical, false, true}}) {
        SCOPED_TRACE(static_cast<int>(c.option));
        makePad([&](TouchPad& p) { p.axesToUse = c.option; });
        EXPECT_EQ(CrossPlatformInputManager::AxisExists("Horizontal"), c.horizontal);
        EXPECT_EQ(CrossPlatformInputManager::AxisExists("Vertical"), c.vertical);
        down(1, {0, 0});
        dragTo(1, {60, 80});
        frame();
        // An unused axis still counts towards the length: with the horizontal axis alone the
        // result is 60 * 100 / 10000 = 0.6, not the 0.36 that 60 px alone would give.
        EXPECT_NEAR(axes().h, c.horizontal ? 0.6f : 0.0f, kTolerance);
        EXPECT_NEAR(axes().v, c.vertical ? 0.8f : 0.0f, kTolerance);
        up(1, {60, 80});
        pad->object().setActive(false);
    }
}

TEST_F(Pad, SwipeMeasuresFromThePreviousFramesSampleAcrossPresses) {
    makePad([](TouchPad& p) { p.controlStyle = TouchPad::ControlStyle::Swipe; });
    down(1, {50, 0});
    frame();
    EXPECT_NEAR(axes().h, 0.25f, kTolerance) << "the very first press measures from the origin";
    frame();
    EXPECT_EQ(axes().h, 0.0f) << "no movement since the last frame";
    dragTo(1, {80, 0});
    frame();
    // From the sample at 50 to 80 is 30 px, and 30 * 30 / 10000 = 0.09.
    EXPECT_NEAR(axes().h, 0.09f, kTolerance);
    up(1, {80, 0});

    down(2, {200, 0});
    frame();
    // The new press does not reset the sample, so the distance is 200 - 80 = 120 px and the result
    // 120 * 120 / 10000 = 1.44.
    EXPECT_NEAR(axes().h, 1.44f, kTolerance) << "from the last sample of the previous press";
}

TEST_F(Pad, DisablingUnregistersBothConfiguredNamesAndEnablingRegistersAgain) {
    makePad([](TouchPad& p) { p.axesToUse = TouchPad::AxisOption::OnlyHorizontal; });
    CrossPlatformInputManager::SetAxis("Vertical", 0.5f);  // someone else's axis under the pad's vertical name
    // Removal goes by name and ignores axesToUse, so the Vertical axis that SetAxis created goes
    // as well.
    pad->setEnabled(false);
    EXPECT_FALSE(CrossPlatformInputManager::AxisExists("Horizontal"));
    EXPECT_FALSE(CrossPlatformInputManager::AxisExists("Vertical"));

    pad->setEnabled(true);
    EXPECT_FALSE(log.contains("already", engine::log::Level::error));
    down(1, {0, 0});
    dragTo(1, {100, 0});
    frame();
    EXPECT_NEAR(axes().h, 1.0f, kTolerance);
}

TEST_F(Pad, APadWhoseNameIsTakenLogsItAndReachesNoReader) {
    EXPECT_EQ(CrossPlatformInputManager::GetAxis("Horizontal"), 0.0f);  // a reader came first
    makePad();
    EXPECT_TRUE(log.contains("There is already a virtual axis named Horizontal registered.", engine::log::Level::error));
    down(1, {0, 0});
    dragTo(1, {100, 100});
    frame();
    // The pad still writes to its own axis object, but the name leads to the one the earlier read
    // registered.
    EXPECT_EQ(axes().h, 0.0f);
    EXPECT_NEAR(axes().v, 1.414214f, 1e-4f) << "the vertical axis registered fine";
}

TEST_F(Pad, APhysicsStepReadsWhatThePadWroteInThePreviousFrame) {
    makePad();
    std::vector<float> read;
    runtime.createObject("Movement").addComponent<inputtest::FrameProbe>().onPhysicsStep = [&] {
        read.push_back(CrossPlatformInputManager::GetAxis("Horizontal"));
    };
    down(1, {0, 0});
    dragTo(1, {100, 0});
    frame();
    frame();
    // The physics step comes before the update in a frame, so the first step reads 0 and the
    // second reads the 1 written in between.
    EXPECT_EQ(read, (std::vector<float>{0.0f, 1.0f}));
}

class PadWithWideThreshold : public Pad {
protected:
    // The settings must reach the base constructor, so settings() is static and needs no finished
    // object.
    PadWithWideThreshold() : Pad(settings()) {}
    static engine::ProjectSettings settings() {
        engine::ProjectSettings s;
        s.dragThreshold = 30;
        return s;
    }
};

TEST_F(PadWithWideThreshold, TheDeadZoneIsTheProjectsDragThreshold) {
    makePad();
    down(1, {0, 0});
    // 29 is one pixel short of this threshold, though it would pass the 10 px one used above. It
    // is left out of the length too, so the vertical axis gets 50 * 50 / 10000 = 0.25.
    dragTo(1, {29, 50});
    frame();
    EXPECT_EQ(axes().h, 0.0f);
    EXPECT_NEAR(axes().v, 0.25f, kTolerance);
}

}  // namespace
