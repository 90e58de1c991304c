// The on-screen joystick follows the main touch pad: the ring gives the pad its radius, both
// graphics appear where the finger goes down, the knob stays on the ring, and both hide on
// release. Also the invisible touch area graphic.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "InputTest.h"
#include "engine/render/Batch2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/RectTransform.h"
#include "src/input/InputManager.h"
#include "src/input/JoystickBaseController.h"
#include "src/input/JoystickController.h"
#include "src/input/NonDrawingGraphic.h"
#include "src/input/PointerEventTrigger.h"
#include "src/input/TouchPad.h"

namespace {

using Orbin::InputSystem::InputManager;
using Orbin::InputSystem::PointerEventTrigger;
using Orbin::InputSystem::TouchPad;
using Pellmar::Runtime::InterfaceSystem::JoystickBaseController;
using Pellmar::Runtime::InterfaceSystem::JoystickController;
using Pellmar::Runtime::InterfaceSystem::NonDrawingGraphic;

/// How the test joystick is set up.
struct Layout {
    // Together with ringHeight this sets the default radius in pixels: 1.5 · 200 / 2 = 150.
    float canvasScale = 1.5f;   ///< the root canvas's constant scale
    float ringHeight = 200.0f;  ///< canvas units
    // False leaves joysticBase null, the incomplete set-up that one test needs.
    bool wireRing = true;       ///< whether the knob gets its ring reference
};

// Wires a ring, a knob, a touch pad and an input manager by hand, then feeds pointer records
// straight to the pad. No hit testing or event trigger takes part in a touch: the pad passes it on
// and the graphics react. The raw pointers are borrowed; the objects belong to the scene, and with
// it to the runtime, once build has run, so the helpers may be used only after build.
class Joystick : public inputtest::InputTest {
protected:
    /// Builds the joystick canvas, the touch element and the input manager as one scene, brings
    /// it to life and runs a frame (every start has run).
    void build(const Layout& layout = {}) {
        auto canvasObject = std::make_unique<engine::SceneObject>("Joystick");
        canvas = &canvasObject->addComponent<engine::Canvas>();
        canvas->constantScale = layout.canvasScale;

        auto ringObject = std::make_unique<engine::SceneObject>("Ring");
        ringRect = &ringObject->addComponent<engine::RectTransform>();
        ringRect->sizeDelta = {layout.ringHeight, layout.ringHeight};
        ringRenderer = &ringObject->addComponent<engine::CanvasRenderer>();
        ring = &ringObject->addComponent<JoystickBaseController>();
        ring->renderer = ringRenderer;
        ring->rectTransform = ringRect;

        auto knobObject = std::make_unique<engine::SceneObject>("Knob");
        knobRect = &knobObject->addComponent<engine::RectTransform>();
        knobRect->sizeDelta = {80, 80};
        // Deliberately off the anchor, so that a test can see start-up bring the knob back to {0,
        // 0}.
        knobRect->anchoredPosition = {30, 30};
        knobRenderer = &knobObject->addComponent<engine::CanvasRenderer>();
        knob = &knobObject->addComponent<JoystickController>();
        knob->renderer = knobRenderer;
        knob->rectTransform = knobRect;
        if (layout.wireRing) knob->joysticBase = ring;

        // Ownership moves to the canvas here, while the component pointers taken above go on
        // pointing at the same objects.
        canvasObject->addChild(std::move(ringObject));
        canvasObject->addChild(std::move(knobObject));

        auto touchObject = std::make_unique<engine::SceneObject>("Touch");
        auto& trigger = touchObject->addComponent<PointerEventTrigger>();
        pad = &touchObject->addComponent<TouchPad>();

        auto inputObject = std::make_unique<engine::SceneObject>("Input");
        auto& input = inputObject->addComponent<InputManager>();
        input.mainTouchPad = pad;
        input.eventTrigger = &trigger;

        auto scene = std::make_unique<engine::Scene>("Joystick", -1);
        // Dormant objects do not come to life while the scene is put together, so no component
        // sees a half-wired set-up. Adoption empties the three local pointers, and from then on
        // only the raw component pointers are used.
        for (auto* o : {&inputObject, &touchObject, &canvasObject}) {
            (*o)->setDormant(true);
            scene->adopt(std::move(*o));
        }
        runtime.addScene(std::move(scene));
        frame();
    }

    void down(engine::Vec2 at) {
        auto e = pointer(1, at, at);
        pad->pointerDown(e);
    }
    // The record's press position stays at {0, 0}, so the expected knob places can come only from
    // the centre remembered at pointerDown.
    void dragTo(engine::Vec2 at) {
        auto e = pointer(1, at);
        e.dragging = true;
        pad->drag(e);
    }
    void up(engine::Vec2 at) {
        auto e = pointer(1, at);
        pad->pointerUp(e);
    }

    engine::Canvas* canvas = nullptr;
    engine::RectTransform* ringRect = nullptr;
    engine::CanvasRenderer* ringRenderer = nullptr;
    JoystickBaseController* ring = nullptr;
    engine::RectTransform* knobRect = nullptr;
    engine::CanvasRenderer* knobRenderer = nullptr;
    JoystickController* knob = nullptr;
    TouchPad* pad = nullptr;
};

// Compares each axis within 0.001 pixel, since values scaled by the canvas or cut to the ring need
// not be exact floats.
void expectAt(const engine::Vec2& actual, const engine::Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

struct RingCase {
    const char* name;             ///< for the test name
    float scale, height, radius;  ///< canvas scale, ring height in canvas units, expected radius in pixels

    // GoogleTest finds this by argument lookup and prints the case name in place of the struct's
    // raw bytes.
    friend void PrintTo(const RingCase& c, std::ostream* os) { *os << c.name; }
};

// Joins the joystick helpers with GetParam, so each ring case runs as a test with its own fixture
// and runtime.
class RingRadius : public Joystick, public ::testing::WithParamInterface<RingCase> {};

// Radius is scale · height / 2: 1.5 · 200 / 2 = 150, 1 · 120 / 2 = 60 and 0.5 · 300 / 2 = 75. The
// pad holds the inverse square, so for 150 it must have 1 / 22500.
TEST_P(RingRadius, TheRingTellsThePadHalfItsDrawnHeightInScreenPixels) {
    const RingCase& c = GetParam();
    build({c.scale, c.height});
    EXPECT_FLOAT_EQ(ring->Radius(), c.radius);
    EXPECT_FLOAT_EQ(ring->SqrRadius(), c.radius * c.radius);
    EXPECT_FLOAT_EQ(pad->OneDivSqrRadius(), 1.0f / (c.radius * c.radius));
}

// The last argument names each test after its case. GoogleTest needs such names to be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Canvases, RingRadius,
                         ::testing::Values(RingCase{"scaledUp", 1.5f, 200.0f, 150.0f}, RingCase{"unscaled", 1.0f, 120.0f, 60.0f},
                                           RingCase{"scaledDown", 0.5f, 300.0f, 75.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Joystick, BothGraphicsStartHiddenWithTheKnobAtItsAnchor) {
    build();
    EXPECT_EQ(ringRenderer->getAlpha(), 0.0f);
    EXPECT_EQ(knobRenderer->getAlpha(), 0.0f);
    // The knob was built at {30, 30}, so this shows that start-up moved it.
    EXPECT_EQ(knobRect->anchoredPosition, engine::Vec2(0, 0));
    EXPECT_EQ(log.count(engine::log::Level::error), 0) << "a complete set-up logs no error";
}

TEST_F(Joystick, ATouchShowsBothOnTheFingerAndTheKnobStaysInsideTheRing) {
    build();  // radius 150
    const engine::Vec2 centre{400, 300};
    down(centre);
    EXPECT_EQ(ringRenderer->getAlpha(), 1.0f);
    EXPECT_EQ(knobRenderer->getAlpha(), 1.0f);
    EXPECT_EQ(knob->joystickCenter, centre);
    expectAt(ring->Position(), centre);
    expectAt(knobRect->position(), centre);

    // A finger 300 left and 300 up is about 424 away, so the knob is cut back to 150 along the
    // same diagonal: about 106.07 on each axis, which gives {293.93, 406.07}.
    const float diagonal = 150.0f / std::sqrt(2.0f);
    struct Case {
        const char* what;
        engine::Vec2 finger, knob;
    };
    // One touch runs through all rows, so a knob held at the ring must not affect the next
    // position. At 700 the finger is 300 to the right and the knob stops at 400 + 150 = 550. The
    // last row has a zero offset, which has no direction to scale.
    for (const Case& c : {Case{"far right: on the ring", {700, 300}, {550, 300}},
                          Case{"inside: on the finger", {400, 400}, {400, 400}},
                          Case{"exactly on the ring", {400, 150}, {400, 150}},
                          Case{"far up and left", {100, 600}, {400 - diagonal, 300 + diagonal}},
                          Case{"back at the centre", {400, 300}, {400, 300}}}) {
        SCOPED_TRACE(c.what);
        dragTo(c.finger);
        expectAt(knobRect->position(), c.knob);
        // The ring marks where the touch began and must not follow the drag.
        expectAt(ring->Position(), centre);
    }
}

// The drag of 80 lies inside the radius of 150, so the knob is exactly under the finger on
// release. Hiding changes the alpha and leaves both positions as they were.
TEST_F(Joystick, LiftingTheFingerHidesBothWhereTheyAre) {
    build();
    down({400, 300});
    dragTo({400, 380});
    up({400, 380});
    EXPECT_EQ(ringRenderer->getAlpha(), 0.0f);
    EXPECT_EQ(knobRenderer->getAlpha(), 0.0f);
    expectAt(ring->Position(), {400, 300});
    expectAt(knobRect->position(), {400, 380});

    down({900, 100});  // the next touch brings them back at the new place
    EXPECT_EQ(ringRenderer->getAlpha(), 1.0f);
    expectAt(ring->Position(), {900, 100});
    expectAt(knobRect->position(), {900, 100});
}

// The ring has its own references here and still stays hidden, so showing it depends on a fully
// wired knob.
TEST_F(Joystick, AKnobWithoutItsRingLogsTheFieldAndFollowsNothing) {
    build({1.5f, 200.0f, false});
    EXPECT_TRUE(log.contains("Knob (", engine::log::Level::error));
    EXPECT_TRUE(log.contains("field \"joysticBase\"", engine::log::Level::error));
    down({400, 300});
    EXPECT_EQ(knobRenderer->getAlpha(), 0.0f) << "not subscribed to the pad";
    EXPECT_EQ(ringRenderer->getAlpha(), 0.0f);
}

// Built without pad or manager. The alpha is checked straight after activation and the log after a
// frame, so hiding may not wait for the first frame or depend on the missing rectangle.
TEST_F(Joystick, ARingWithoutItsRectangleStillHidesAndLogsTheField) {
    auto& o = inactiveObject("Ring");
    auto& r = o.addComponent<JoystickBaseController>();
    r.renderer = &o.addComponent<engine::CanvasRenderer>();
    o.setActive(true);
    EXPECT_EQ(r.renderer->getAlpha(), 0.0f);
    frame();
    EXPECT_TRUE(log.contains("Ring (", engine::log::Level::error));
    EXPECT_TRUE(log.contains("field \"rectTransform\"", engine::log::Level::error));
}

// Needs no runtime or canvas. An opaque colour and a full-size rectangle are what an ordinary
// graphic would draw, so the empty batch comes from the class itself and not from its input.
TEST(NonDrawingGraphic, DrawsNothingAndStillTakesHits) {
    NonDrawingGraphic area;
    EXPECT_TRUE(area.raycastTarget);
    area.setColor(engine::Color{1, 0, 0, 1});
    area.setMaterialDirty();
    engine::Batch2D batch;
    area.buildMesh(batch, engine::Rect{0, 0, 1080, 1920}, 1.0f);
    EXPECT_TRUE(batch.vertices().empty());
    EXPECT_TRUE(batch.commands().empty());
}

}  // namespace
