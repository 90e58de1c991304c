// The immediate-mode GUI: buttons answer a press released inside them, rectangles are given with
// the origin at the top left, the pass runs once a frame for live components only; and the
// statistics overlay.

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EffectsTest.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Font.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Gui.h"
#include "engine/ui/GuiSystem.h"
#include "engine/ui/RenderStatsOverlay.h"
#include "engine/ui/UiTypes.h"

namespace effectstest {
namespace {

using engine::Gui;
using engine::PointerEvent;
using engine::Rect;
using engine::Vec2;

/// Draws one button each GUI pass and counts what happens.
class ButtonProbe : public engine::Component {
public:
    Rect rect{10, 20, 100, 50};         ///< top-left origin
    std::string label = "Toggle\nstats";  ///< two lines
    int passes = 0;                     ///< drawGui() calls
    int clicks = 0;                     ///< frames the button reported a click
    std::function<void()> after;        ///< runs after the button, in the pass

    // The pass is counted before anything else, so one in which `after` throws still counts.
    void drawGui() override {
        ++passes;
        if (Gui::button(rect, label)) ++clicks;
        if (after) after();
    }
};

PointerEvent down(Vec2 p, int id = 0) { return {PointerEvent::Type::down, id, p}; }
PointerEvent move(Vec2 p, int id = 0) { return {PointerEvent::Type::move, id, p}; }
PointerEvent up(Vec2 p, int id = 0) { return {PointerEvent::Type::up, id, p}; }

// On an 800 × 600 screen the probe's button covers x 10..110 and, origin bottom left, y 530..580.
constexpr Vec2 kInside{60, 555};
// Outside the button whichever corner the rectangle is measured from, unlike the next point.
constexpr Vec2 kOutside{300, 300};
// Measured from the top this is 600 - 45 = 555, far below the button's 20..70, while kInside gives
// 600 - 555 = 45, within it.
constexpr Vec2 kMirrored{60, 45};  // inside if the rectangle were taken from the bottom left

// The screen size is shared by the whole process, so the destructor puts 1280 × 720 back for the
// tests that run afterwards.
class GuiTest : public EffectsTest {
protected:
    GuiTest() { engine::Screen::setSize(800, 600); }
    ~GuiTest() override { engine::Screen::setSize(1280, 720); }

    /// One frame with these pointer events.
    void frameWith(const std::vector<PointerEvent>& events) {
        // Everything queued here reaches the same frame, in order, so a down and an up in one list
        // make a complete tap within a single frame.
        for (const PointerEvent& e : events) runtime.queuePointer(e);
        frames(1);
    }

    // It holds on to the base class's runtime, which is built before it and destroyed after it.
    engine::GuiSystem gui{runtime};  ///< the pass under test
};

// `clicks` is a running total, not a count per frame: HeldOverFrames expects 0, 0, 1, 1 because
// the click of the third frame stays counted. Both lists need the same length, as the test uses
// one index for both.
struct ClickCase {
    std::string name;                              ///< what the finger does
    std::vector<std::vector<PointerEvent>> frames; ///< events of each frame
    std::vector<int> clicks;                       ///< clicks counted after each frame

    // GoogleTest finds this by argument-dependent lookup and prints the case's name in place of
    // its raw bytes.
    friend void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }
};

class ButtonClickTest : public GuiTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ButtonClickTest, ClicksWhenAPressInsideIsReleasedInside) {
    ButtonProbe& probe = spawn<ButtonProbe>();
    // A frame without events draws the button once before the first press arrives.
    frames(1);
    for (std::size_t i = 0; i < GetParam().frames.size(); ++i) {
        frameWith(GetParam().frames[i]);
        EXPECT_EQ(probe.clicks, GetParam().clicks[i]) << "after frame " << i;
    }
}

// DraggedOutAndBack leaves the button while held and still clicks, since only the places of the
// press and the release count. In EachFingerItsOwnPress finger 2 goes down outside and up inside,
// which gives 0; then finger 1, which went down inside, goes up there and gives 1. Names become
// part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Presses, ButtonClickTest,
    ::testing::Values(
        ClickCase{"TapInside", {{down(kInside), up(kInside)}}, {1}},
        ClickCase{"HeldOverFrames", {{down(kInside)}, {move({70, 560})}, {up({70, 560})}, {}}, {0, 0, 1, 1}},
        ClickCase{"ReleasedOutside", {{down(kInside)}, {up(kOutside)}}, {0, 0}},
        ClickCase{"PressedOutside", {{down(kOutside)}, {move(kInside), up(kInside)}}, {0, 0}},
        ClickCase{"DraggedOutAndBack", {{down(kInside), move(kOutside)}, {move(kInside), up(kInside)}}, {0, 1}},
        ClickCase{"TopLeftOriginOnly", {{down(kMirrored), up(kMirrored)}}, {0}},
        ClickCase{"UpWithoutDown", {{up(kInside)}}, {0}},
        ClickCase{"EachFingerItsOwnPress",
                  {{down(kInside, 1), down(kOutside, 2)}, {up(kInside, 2)}, {up(kInside, 1)}},
                  {0, 0, 1}},
        ClickCase{"TwoTapsTwoClicks", {{down(kInside), up(kInside)}, {down(kInside), up(kInside)}}, {1, 2}}),
    [](const auto& info) { return info.param.name; });

TEST_F(GuiTest, ButtonDrawsAtTheTopLeftRectangleWithItsLabelCentredLineByLine) {
    ButtonProbe& probe = spawn<ButtonProbe>();
    const auto font = engine::Font::defaultFont();
    // The glyph quads counted below need a real font.
    if (!font) GTEST_SKIP() << "DejaVuSans.ttf is not installed";
    frameWith({down(kInside)});

    const engine::Batch2D& b = gui.batch();
    // Each quad has four vertices: 4 × (1 + 6 + 5) = 48. The line break in the label makes no
    // quad.
    ASSERT_EQ(b.vertices().size(), 4u * (1 + 6 + 5));  // background, "Toggle", "stats"
    // The rectangle's top at 20 becomes 600 - 20 = 580 from the bottom, and its height of 50 puts
    // the lower edge at 530. Vertices 0 and 2 of a quad are its opposite corners, low and high.
    EXPECT_EQ(b.vertices()[0].position, (Vec2{10, 530}));
    EXPECT_EQ(b.vertices()[2].position, (Vec2{110, 580}));
    EXPECT_EQ(b.vertices()[0].color, Gui::skin().button.pressedBackground);

    float firstLineLow = 1e9f, secondLineHigh = -1e9f, left = 1e9f, right = -1e9f;
    // Quad 0 is the background; 1 to 6 are the letters of "Toggle" and 7 to 11 those of "stats".
    for (std::size_t q = 1; q < 12; ++q) {
        const Vec2 lo = b.vertices()[4 * q].position;
        const Vec2 hi = b.vertices()[4 * q + 2].position;
        const Rect button{10, 530, 100, 50};
        EXPECT_TRUE(button.contains(lo)) << q;
        EXPECT_TRUE(button.contains(hi)) << q;
        if (q <= 6) firstLineLow = std::min(firstLineLow, lo.y);
        if (q > 6) secondLineHigh = std::max(secondLineHigh, hi.y);
        left = std::min(left, lo.x);
        right = std::max(right, hi.x);
    }
    EXPECT_GT(firstLineLow, secondLineHigh - 2.0f);  // "Toggle" above "stats" ('g' dips a little)
    // The button's middle is 10 + 100 / 2 = 60; the three pixels allow for the glyphs' uneven side
    // margins.
    EXPECT_NEAR((left + right) * 0.5f, 60.0f, 3.0f);

    // The release ends the press wherever it happens, so the normal background returns, and being
    // outside it adds no click.
    frameWith({up(kOutside)});
    EXPECT_EQ(gui.batch().vertices()[0].color, Gui::skin().button.background);
    EXPECT_EQ(probe.clicks, 0);

    // A style of its own: the text colour reaches the glyphs.
    engine::GuiStyle gold = Gui::skin().button;
    gold.textColor = engine::Color::yellow();
    // The lambda runs within the pass, where controls may be drawn, and holds `gold` by reference,
    // so the style must outlive the frame. This button comes after the probe's own, which makes
    // the batch's last vertex belong to its label.
    probe.after = [&] { Gui::button({200, 200, 80, 40}, "Go", gold); };
    frames(1);
    EXPECT_EQ(gui.batch().vertices().back().color, engine::Color::yellow());
}

// Both probes use the same default rectangle, so one tap lies inside both, and the one spawned
// earlier gets it.
TEST_F(GuiTest, TheFirstOfOverlappingButtonsTakesTheClick) {
    ButtonProbe& first = spawn<ButtonProbe>();
    ButtonProbe& second = spawn<ButtonProbe>();
    frames(1);
    frameWith({down(kInside), up(kInside)});
    EXPECT_EQ(first.clicks, 1);
    EXPECT_EQ(second.clicks, 0);
}

TEST_F(GuiTest, PassRunsOncePerFrameForLiveComponentsAndSurvivesAThrowingOne) {
    ButtonProbe& live = spawn<ButtonProbe>();
    ButtonProbe& disabled = spawn<ButtonProbe>();
    // Two separate ways of not being live: here the component is switched off, and below the
    // object that carries it.
    disabled.setEnabled(false);
    ButtonProbe& hidden = spawn<ButtonProbe>();
    hidden.object().setActive(false);
    ButtonProbe& throwing = spawn<ButtonProbe>({}, "Thrower");
    throwing.after = [] { throw std::runtime_error("broken window"); };
    // Spawned after the throwing probe, so its three passes show that the exception doesn't end
    // the pass for those that follow.
    ButtonProbe& after = spawn<ButtonProbe>();

    engine::log::Capture log;
    frames(3);
    EXPECT_EQ(live.passes, 3);
    EXPECT_EQ(disabled.passes, 0);
    EXPECT_EQ(hidden.passes, 0);
    EXPECT_EQ(throwing.passes, 3);
    EXPECT_EQ(after.passes, 3);
    EXPECT_TRUE(log.contains("Thrower", engine::log::Level::error));
    EXPECT_TRUE(log.contains("drawGui", engine::log::Level::error));
    // The mark of a running pass must be cleared even when a component throws, or controls called
    // later would take themselves to be inside one.
    EXPECT_FALSE(Gui::inPass());
}

TEST(GuiSystemOrderTest, PassRunsOnceAFrameWhicheverSystemCameFirst) {
    engine::Screen::setSize(800, 600);
    for (bool renderFirst : {true, false}) {
        SCOPED_TRACE(renderFirst ? "render system first" : "GUI system first");
        // Declared before both systems and so destroyed after them, since they are built on it.
        engine::Runtime runtime;
        std::unique_ptr<engine::RenderSystem> renderSystem;
        std::unique_ptr<engine::GuiSystem> gui;
        // Only one of the two conditions holds in each round, which puts the render system's
        // construction either before or after the GUI's.
        if (renderFirst) renderSystem = std::make_unique<engine::RenderSystem>(runtime);
        gui = std::make_unique<engine::GuiSystem>(runtime);
        if (!renderFirst) renderSystem = std::make_unique<engine::RenderSystem>(runtime);
        ButtonProbe& probe = runtime.createObject("Buttons").addComponent<ButtonProbe>();

        for (int i = 0; i < 3; ++i) runtime.frame(1.0f / 60);
        EXPECT_EQ(probe.passes, 3);
        runtime.queuePointer(down(kInside));
        // Press and release share one frame, and the click must be counted once.
        runtime.queuePointer(up(kInside));
        runtime.frame(1.0f / 60);
        EXPECT_EQ(probe.clicks, 1);
        EXPECT_FALSE(gui->batch().vertices().empty());
        renderSystem->render();  // a drawing between frames (a screenshot) shows the last pass
        // Three frames and the one with the tap make 4; the extra render() redraws the batch
        // without calling drawGui() again.
        EXPECT_EQ(probe.passes, 4);
        EXPECT_FALSE(gui->batch().vertices().empty());

        renderSystem.reset();  // the GUI goes on without one
        runtime.frame(1.0f / 60);
        EXPECT_EQ(probe.passes, 5);
    }
    // This test has no fixture to restore the shared size.
    engine::Screen::setSize(1280, 720);
}

TEST_F(GuiTest, ControlsOutsideAPassDrawNothingAndSaySo) {
    engine::log::Capture log;
    // A control called outside a pass returns as not clicked.
    EXPECT_FALSE(Gui::button({0, 0, 100, 100}, "Nowhere"));
    Gui::label({0, 0, 100, 100}, "Nowhere");
    EXPECT_TRUE(log.contains("outside drawGui", engine::log::Level::warning));
    // The conversion needs no pass: 600 - 20 - 50 = 530, the rectangle's lower edge from the
    // bottom.
    EXPECT_EQ(Gui::toScreen({10, 20, 100, 50}).y, 530.0f);
}

// ---- statistics overlay ----

TEST_F(GuiTest, StatsOverlayShowsFrameTimeDrawCallsAndTriangles) {
    // The types have to be registered before the registry is asked for one.
    engine::registerUiTypes();
    const auto* type = engine::ComponentRegistry::instance().component("RenderStatsOverlay");
    ASSERT_NE(type, nullptr);
    ASSERT_EQ(type->fields.size(), 1u);
    EXPECT_EQ(type->fields[0].name, "m_Enable");

    engine::RenderSystem renderSystem(runtime);
    auto& overlay = spawn<engine::RenderStatsOverlay>();
    engine::RenderStats last;
    last.frameMs = 16.666;
    last.drawCalls = 12;
    last.triangles = 3400;
    // 16.666 ms rounds to 16.7, and 1000 / 16.666 gives 60 fps. The same text later supplies the
    // number of glyphs to expect.
    const std::string text = engine::RenderStatsOverlay::statsText(last);
    for (const char* part : {"16.7 ms", "60 fps", "draw calls 12", "triangles 3400"}) {
        EXPECT_NE(text.find(part), std::string::npos) << text;
    }

    // The figures of the frame before are shown, not the render pass's own running count.
    renderSystem.stats() = last;
    frames(1);
    engine::Batch2D off;
    // Nothing has set m_Enable yet, so this checks that the overlay starts switched off.
    overlay.drawScreen(off);
    EXPECT_TRUE(off.vertices().empty());

    // Placed this late so that the checks above run even without the font.
    if (!engine::Font::defaultFont()) GTEST_SKIP() << "DejaVuSans.ttf is not installed";
    overlay.m_Enable = true;
    engine::Batch2D on;
    overlay.drawScreen(on);
    ASSERT_GE(on.commands().size(), 2u);  // the backing box, then the text
    EXPECT_EQ(on.commands()[1].texture, engine::Font::defaultFont()->face(18).atlas);  // the overlay's 18 px
    // Spaces and line breaks make no quads, so they are left out; the 1 added below is the backing
    // box.
    const auto glyphs = std::count_if(text.begin(), text.end(), [](char c) { return c != ' ' && c != '\n'; });
    EXPECT_EQ(on.vertices().size(), 4u * static_cast<std::size_t>(1 + glyphs));
    for (const auto& v : on.vertices()) {
        EXPECT_GE(v.position.x, 0.0f);
        EXPECT_LE(v.position.y, 600.0f);  // inside the top left corner
        EXPECT_GT(v.position.y, 400.0f);
    }
}

}  // namespace
}  // namespace effectstest
