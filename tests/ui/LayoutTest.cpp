// Where elements end up: the canvas scale for phone and desktop screens, rectangles from anchors,
// pivots and sizes, world positions in screen pixels, and the horizontal layout group.

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "UiTest.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/HorizontalLayoutGroup.h"

namespace uitest {
namespace {

void expectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

struct ScaleCase {
    std::string name;
    int screenW, screenH;  ///< pixels
    Vec2 reference;        ///< (0, 0): none
    float match;           ///< 0 width, 1 height
    float expected;        ///< scale factor

    friend void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }
};

class CanvasScale : public UiTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CanvasScale, FollowsTheScreenAgainstTheReferenceResolution) {
    const ScaleCase& c = GetParam();
    engine::Screen::setSize(c.screenW, c.screenH);
    engine::Canvas& cv = canvas("Canvas", 0, 3.0f);
    cv.referenceResolution = c.reference;
    cv.matchWidthOrHeight = c.match;
    EXPECT_NEAR(cv.scaleFactor(), c.expected, 1e-5f);
}

// 1080 × 1920 against 1280 × 720: the width ratio is 0.84375, the height ratio 2.6667, and their
// geometric mean 1.5.
INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasScale,
    ::testing::Values(ScaleCase{"phoneOnPhoneReferenceMatch0", 1080, 1920, {1080, 1920}, 0.0f, 1.0f},
                      ScaleCase{"phoneOnPhoneReferenceMatchHalf", 1080, 1920, {1080, 1920}, 0.5f, 1.0f},
                      ScaleCase{"phoneOnPhoneReferenceMatch1", 1080, 1920, {1080, 1920}, 1.0f, 1.0f},
                      ScaleCase{"phoneOnDesktopReferenceMatch0", 1080, 1920, {1280, 720}, 0.0f, 0.84375f},
                      ScaleCase{"phoneOnDesktopReferenceMatchHalf", 1080, 1920, {1280, 720}, 0.5f, 1.5f},
                      ScaleCase{"phoneOnDesktopReferenceMatch1", 1080, 1920, {1280, 720}, 1.0f, 1920.0f / 720.0f},
                      ScaleCase{"matchBeyondOneCountsAsOne", 1080, 1920, {1280, 720}, 4.0f, 1920.0f / 720.0f},
                      ScaleCase{"noReferenceUsesTheConstantScale", 1080, 1920, {0, 0}, 0.5f, 3.0f}),
    [](const auto& info) { return info.param.name; });

struct AnchorCase {
    std::string name;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect expected;  ///< screen pixels, on a 1280 × 720 screen with the canvas at scale 2

    friend void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.name; }
};

class AnchorLayout : public UiTest, public ::testing::WithParamInterface<AnchorCase> {};

// A 400 × 200 canvas-unit panel (800 × 400 pixels) at the screen centre holds the element.
TEST_P(AnchorLayout, PlacesTheRectangleOnItsParent) {
    const AnchorCase& c = GetParam();
    engine::Canvas& cv = canvas("Canvas", 0, 2.0f);
    engine::SceneObject& panel = runtime.createObject("Panel", &cv.transform());
    auto& pr = panel.addComponent<engine::RectTransform>();
    pr.sizeDelta = {400, 200};
    engine::SceneObject& o = runtime.createObject("Element", &panel.transform());
    auto& rt = o.addComponent<engine::RectTransform>();
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.sizeDelta = c.sizeDelta;
    rt.anchoredPosition = c.anchoredPosition;

    expectRect(pr.screenRect(), Rect{240, 160, 800, 400});
    expectRect(rt.screenRect(), c.expected);
    const Vec2 pivot{c.expected.x + c.pivot.x * c.expected.width, c.expected.y + c.pivot.y * c.expected.height};
    EXPECT_NEAR(rt.position().x, pivot.x, 1e-3f);
    EXPECT_NEAR(rt.position().y, pivot.y, 1e-3f);
    EXPECT_EQ(rt.parentRect(), &pr);

    // The layout pass (the render slot, without a render system) puts the pivot in world space.
    frames(1);
    EXPECT_NEAR(o.transform().position().x, pivot.x, 1e-3f);
    EXPECT_NEAR(o.transform().position().y, pivot.y, 1e-3f);
    EXPECT_NEAR(o.transform().position().z, 0.0f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, AnchorLayout,
    ::testing::Values(
        AnchorCase{"centredFixedSize", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 20}, {0, 0}, {590, 340, 100, 40}},
        AnchorCase{"centredMovedAndPivotedAtItsCorner", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 20}, {10, -5}, {660, 350, 100, 40}},
        AnchorCase{"stretchedOverTheParent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {240, 160, 800, 400}},
        AnchorCase{"stretchedWithAMargin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {0, 0}, {260, 170, 760, 380}},
        AnchorCase{"topRightCorner", {1, 1}, {1, 1}, {1, 1}, {30, 10}, {-5, -5}, {970, 530, 60, 20}},
        AnchorCase{"bottomLeftCorner", {0, 0}, {0, 0}, {0, 0}, {30, 10}, {5, 5}, {250, 170, 60, 20}},
        AnchorCase{"stretchedAlongTheBottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {0, 0}, {240, 160, 800, 80}}),
    [](const auto& info) { return info.param.name; });

TEST_F(UiTest, TheCanvasObjectSpansTheScreenAndSetPositionRoundTrips) {
    engine::Canvas& cv = canvas("Canvas", 0, 2.0f);
    auto& canvasRect = cv.object().addComponent<engine::RectTransform>();
    canvasRect.sizeDelta = {10, 10};  // ignored: a root canvas is the screen
    expectRect(canvasRect.screenRect(), Rect{0, 0, 1280, 720});
    EXPECT_EQ(canvasRect.parentRect(), nullptr);

    engine::RectTransform& rt = element(cv.object(), "Element", Rect{10, 20, 30, 40});
    rt.pivot = {0.5f, 0.5f};
    rt.setPosition(Vec2{300, 200});
    EXPECT_NEAR(rt.position().x, 300, 1e-3f);
    EXPECT_NEAR(rt.position().y, 200, 1e-3f);
    // Canvas units from the bottom left anchor: (300, 200) pixels / 2.
    EXPECT_NEAR(rt.anchoredPosition.x, 150, 1e-3f);
    EXPECT_NEAR(rt.anchoredPosition.y, 100, 1e-3f);
    EXPECT_NEAR(rt.object().transform().position().x, 300, 1e-3f);
    EXPECT_NEAR(rt.object().transform().position().y, 200, 1e-3f);

    // The world position survives a layout pass drawn by a headless render system.
    engine::RenderSystem renderer(runtime, nullptr);
    frames(1);
    EXPECT_NEAR(rt.object().transform().position().x, 300, 1e-3f);
    EXPECT_NEAR(rt.object().transform().position().y, 200, 1e-3f);
    EXPECT_NEAR(cv.object().transform().position().x, 640, 1e-3f);  // the canvas's pivot: the screen centre
    EXPECT_NEAR(cv.object().transform().position().y, 360, 1e-3f);
}

TEST_F(UiTest, ElementsUnderAMovedTurnedOrScaledCanvasStillSitAtTheirScreenPositions) {
    engine::SceneObject& holder = runtime.createObject("Holder");
    engine::Canvas& cv = runtime.createObject("Canvas", &holder.transform()).addComponent<engine::Canvas>();
    cv.transform().setLocalPosition({1000, -50, 7});
    engine::SceneObject& group = runtime.createObject("Group", &cv.transform());  // no RectTransform
    group.transform().setLocalPosition({5, 5, 5});
    engine::RectTransform& rt = element(group, "Element", Rect{100, 100, 50, 50});
    engine::RectTransform& inner = element(rt.object(), "Inner", Rect{10, 10, 5, 5});
    const auto expectPlaced = [&] {
        EXPECT_NEAR(rt.object().transform().position().x, 100, 1e-3f);
        EXPECT_NEAR(rt.object().transform().position().y, 100, 1e-3f);
        EXPECT_NEAR(rt.object().transform().position().z, 0, 1e-3f);
        EXPECT_NEAR(inner.object().transform().position().x, 110, 1e-3f);
        EXPECT_NEAR(inner.object().transform().position().y, 110, 1e-3f);
    };
    frames(1);
    expectPlaced();
    holder.transform().setLocalEulerAngles({0, 30, 10});
    holder.transform().setLocalScale({2, 2, 2});
    rt.object().transform().setLocalScale({0.5f, 1, 1});
    frames(1);
    expectPlaced();
}

TEST_F(UiTest, APhoneScreenScalesTheLayoutFromTheReferenceResolution) {
    engine::Screen::setSize(1080, 1920);
    engine::Canvas& cv = canvas();
    cv.referenceResolution = {1280, 720};
    cv.matchWidthOrHeight = 0.5f;  // scale 1.5
    engine::SceneObject& o = runtime.createObject("TopBar", &cv.transform());
    auto& rt = o.addComponent<engine::RectTransform>();
    rt.anchorMin = {0, 1};
    rt.anchorMax = {1, 1};
    rt.pivot = {0.5f, 1};
    rt.sizeDelta = {0, 100};
    expectRect(rt.screenRect(), Rect{0, 1770, 1080, 150});
}

struct RowCase {
    std::string name;
    bool centered;
    float padding, spacing;
    float firstX;  ///< expected left edge of the first child, pixels

    friend void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }
};

class LayoutGroupRow : public UiTest, public ::testing::WithParamInterface<RowCase> {};

// A 600 × 100 row at (100, 50) at scale 2 (1200 × 200 pixels) holds children 50, 100 (inactive)
// and 30 units wide: the inactive one takes no place, and the others keep their own vertical
// placement.
TEST_P(LayoutGroupRow, LinesTheActiveChildrenUpLeftToRight) {
    const RowCase& c = GetParam();
    engine::Canvas& cv = canvas("Canvas", 0, 2.0f);
    engine::RectTransform& row = element(cv.object(), "Row", Rect{50, 25, 600, 100});
    auto& group = row.object().addComponent<engine::HorizontalLayoutGroup>();
    group.centered = c.centered;
    group.padding = c.padding;
    group.spacing = c.spacing;
    engine::RectTransform& a = element(row.object(), "A", Rect{999, 10, 50, 20});
    engine::RectTransform& hidden = element(row.object(), "Hidden", Rect{0, 0, 100, 20});
    hidden.object().setActive(false);
    engine::RectTransform& b = element(row.object(), "B", Rect{-999, 30, 30, 20});

    const float aX = c.firstX;
    const float bX = aX + 100 + 2 * c.spacing;
    expectRect(a.screenRect(), Rect{aX, 70, 100, 40});
    expectRect(b.screenRect(), Rect{bX, 110, 60, 40});
    frames(1);
    EXPECT_NEAR(b.object().transform().position().x, bX, 1e-3f);

    group.setEnabled(false);  // back to their own anchored positions
    expectRect(a.screenRect(), Rect{100 + 1998, 70, 100, 40});
}

// Row 100..1300 pixels; children 100 + 60 pixels plus one spacing.
INSTANTIATE_TEST_SUITE_P(Rows, LayoutGroupRow,
                         ::testing::Values(RowCase{"leftAligned", false, 0, 8, 100},
                                           RowCase{"leftAlignedWithPadding", false, 10, 8, 120},
                                           RowCase{"centred", true, 0, 10, 100 + (1200 - 180) / 2.0f},
                                           RowCase{"centredAfterThePadding", true, 20, 10, 140 + (1200 - 40 - 180) / 2.0f}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// A pill that fits its row (padding 10, spacing 5 units, at scale 2) holds a row of hearts that
// fits its own (20-unit hearts, spacing 4) and a 30-unit counter: the pill, the hearts' row and
// the counter's place follow the number of hearts, the same for what is drawn and what a
// RectTransform reports, and a pivot on the right grows the pill to the left.
TEST_F(UiTest, ARowThatFitsItsChildrenGrowsWithThemAboutItsPivot) {
    engine::Canvas& cv = canvas("Canvas", 0, 2.0f);
    engine::RectTransform& pill = element(cv.object(), "Pill", Rect{100, 25, 0, 60});
    auto& pillRow = pill.object().addComponent<engine::HorizontalLayoutGroup>();
    pillRow.centered = false;
    pillRow.padding = 10;
    pillRow.spacing = 5;
    pillRow.fitWidth = true;
    engine::RectTransform& hearts = element(pill.object(), "Hearts", Rect{0, 0, 0, 20});
    auto& heartRow = hearts.object().addComponent<engine::HorizontalLayoutGroup>();
    heartRow.centered = false;
    heartRow.spacing = 4;
    heartRow.fitWidth = true;
    for (const char* name : {"Heart1", "Heart2"}) element(hearts.object(), name, Rect{0, 0, 20, 20});
    engine::RectTransform& counter = element(pill.object(), "Counter", Rect{0, 0, 30, 20});

    // 2 × 10 + (2 × 20 + 4) + 5 + 30 = 99 units; the hearts start after the padding.
    expectRect(pill.screenRect(), Rect{200, 50, 198, 120});
    expectRect(hearts.screenRect(), Rect{220, 50, 88, 40});
    expectRect(counter.screenRect(), Rect{318, 50, 60, 40});

    element(hearts.object(), "Heart3", Rect{0, 0, 20, 20});
    frames(1);
    expectRect(pill.screenRect(), Rect{200, 50, 246, 120});
    expectRect(counter.screenRect(), Rect{366, 50, 60, 40});
    EXPECT_NEAR(counter.object().transform().position().x, 366, 1e-3f) << "drawn where it is reported";

    pill.pivot = Vec2{1, 0};
    expectRect(pill.screenRect(), Rect{200 - 246, 50, 246, 120});

    pillRow.fitWidth = false;  // its own size delta again
    expectRect(pill.screenRect(), Rect{200, 50, 0, 120});
}

}  // namespace
}  // namespace uitest
