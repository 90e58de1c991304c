// What the canvases put in the screen batch: images and text as quads where their rectangles
// are, in the drawing order, and nothing for what is hidden.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiTest.h"
#include "engine/render/Font.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/Text.h"

namespace uitest {
namespace {

using engine::Batch2D;
using engine::Color;

/// The bounds of the quads from `firstQuad` to the end of the batch.
Rect boundsOf(const Batch2D& batch, std::size_t firstQuad = 0) {
    const auto& v = batch.vertices();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (std::size_t i = firstQuad * 4; i < v.size(); ++i) {
        x0 = std::min(x0, v[i].position.x);
        y0 = std::min(y0, v[i].position.y);
        x1 = std::max(x1, v[i].position.x);
        y1 = std::max(y1, v[i].position.y);
    }
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

std::size_t quads(const Batch2D& batch) { return batch.vertices().size() / 4; }

class Draw : public UiTest {
protected:
    const Batch2D& draw() {
        batch.clear();
        canvases.drawScreen(batch);
        return batch;
    }
    /// The colour of each quad, in order.
    std::vector<Color> colours() {
        draw();
        std::vector<Color> out;
        for (std::size_t q = 0; q < quads(batch); ++q) out.push_back(batch.vertices()[q * 4].color);
        return out;
    }

    Batch2D batch;  ///< what the last draw() built
};

TEST_F(Draw, AnImageIsOneQuadOverItsRectangleWithItsRendererAlpha) {
    engine::Image& image = box(canvas("Canvas", 0, 2.0f).object(), "Image", Rect{10, 20, 30, 40});
    image.color = Color{1, 0.5f, 0, 0.8f};
    image.object().addComponent<engine::CanvasRenderer>().alpha = 0.5f;
    draw();
    ASSERT_EQ(quads(batch), 1u);
    const Rect r = boundsOf(batch);
    EXPECT_FLOAT_EQ(r.x, 20);
    EXPECT_FLOAT_EQ(r.y, 40);
    EXPECT_FLOAT_EQ(r.width, 60);
    EXPECT_FLOAT_EQ(r.height, 80);
    EXPECT_EQ(batch.vertices()[0].color, (Color{1, 0.5f, 0, 0.4f}));
    EXPECT_EQ(batch.commands()[0].texture, nullptr);  // flat colour

    image.getComponent<engine::CanvasRenderer>()->setAlpha(0.0f);  // hidden, still a hit target
    EXPECT_EQ(quads(draw()), 0u);
    EXPECT_EQ(events->raycast(Vec2{30, 50}), &image);
}

TEST_F(Draw, ASpriteDrawsItsTextureAndCanKeepItsAspect) {
    // A 2 × 1 picture under a content folder of this test.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tarvex-ui-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(engine::writePng(folder / "wide.png", 2, 1, std::vector<std::uint8_t>(8, 255)));
    engine::Sprite::setContentRoot(folder);

    engine::Image& image = box(canvas().object(), "Picture", Rect{100, 100, 100, 100});
    image.sprite = std::make_shared<engine::Sprite>();
    image.sprite->image = "wide.png";
    draw();
    ASSERT_EQ(batch.commands().size(), 1u);
    ASSERT_NE(batch.commands()[0].texture, nullptr);
    EXPECT_EQ(batch.commands()[0].texture, image.sprite->texture());
    EXPECT_FLOAT_EQ(boundsOf(batch).height, 100);  // stretched

    image.preserveAspect = true;
    draw();
    const Rect r = boundsOf(batch);
    EXPECT_FLOAT_EQ(r.x, 100);
    EXPECT_FLOAT_EQ(r.width, 100);
    EXPECT_FLOAT_EQ(r.y, 125);
    EXPECT_FLOAT_EQ(r.height, 50);

    engine::Sprite::setContentRoot({});
    std::filesystem::remove_all(folder);
}

class TextDraw : public Draw {
protected:
    void SetUp() override {
        if (!engine::Font::defaultFont()) GTEST_SKIP() << "the default font is not installed";
    }
    engine::Text& label(float scale, engine::TextAlignment alignment) {
        engine::SceneObject& o = element(canvas("Canvas", 0, scale).object(), "Label", Rect{100, 100, 400, 200}).object();
        auto& t = o.addComponent<engine::Text>();
        t.text = "Level 12";
        t.fontSize = 20;
        t.alignment = alignment;
        return t;
    }
};

TEST_F(TextDraw, TextIsGlyphQuadsPlacedByItsAlignment) {
    engine::Text& t = label(1.0f, engine::TextAlignment::UpperLeft);
    draw();
    EXPECT_EQ(quads(batch), 7u);  // "Level 12" less the space
    EXPECT_EQ(batch.commands()[0].texture, engine::Font::defaultFont()->face(20).atlas);  // its own size
    Rect r = boundsOf(batch);
    EXPECT_NEAR(r.x, 100, 3);
    EXPECT_NEAR(r.y + r.height, 300, 6);  // the cap height reaches near the top
    EXPECT_GT(r.y, 270);

    t.alignment = engine::TextAlignment::LowerRight;
    draw();
    r = boundsOf(batch);
    EXPECT_NEAR(r.x + r.width, 500, 3);
    EXPECT_NEAR(r.y, 100, 6);

    t.alignment = engine::TextAlignment::MiddleCenter;
    draw();
    r = boundsOf(batch);
    EXPECT_NEAR(r.x + r.width * 0.5f, 300, 3);
    EXPECT_NEAR(r.y + r.height * 0.5f, 200, 6);
}

TEST_F(TextDraw, TheFontSizeScalesWithTheCanvasAndEachLineIsAlignedOnItsOwn) {
    engine::Text& t = label(1.0f, engine::TextAlignment::UpperRight);
    draw();
    const float oneX = boundsOf(batch).height;

    engine::Screen::setSize(2560, 1440);
    engine::Canvas& cv = *t.canvas();
    cv.referenceResolution = {1280, 720};  // scale 2
    draw();
    EXPECT_NEAR(boundsOf(batch).height, 2 * oneX, 2.0f);  // each size its own whole-pixel glyph boxes

    cv.referenceResolution = {0, 0};
    engine::Screen::setSize(1280, 720);
    t.text = "Level 12\nI";
    draw();
    // The last quad is the second line's "I", right-aligned too, one line lower.
    const Rect i = boundsOf(batch, quads(batch) - 1);
    EXPECT_NEAR(i.x + i.width, 500, 3);
    EXPECT_LT(i.y, boundsOf(batch, 0).y + 1);
}

TEST_F(Draw, CanvasesDrawBySortingOrderAndElementsParentFirst) {
    const Color red = Color::red(), green = Color::green(), blue = Color::blue(), grey = Color::grey();
    engine::Canvas& top = canvas("Top", 3);
    box(top.object(), "TopImage", Rect{0, 0, 10, 10}).color = red;
    engine::Canvas& low = canvas("Low", -1);
    engine::Image& parent = box(low.object(), "Parent", Rect{0, 0, 10, 10});
    parent.color = green;
    box(parent.object(), "Child", Rect{0, 0, 5, 5}).color = blue;
    box(low.object(), "Sibling", Rect{0, 0, 10, 10}).color = grey;
    EXPECT_EQ(colours(), (std::vector<Color>{green, blue, grey, red}));

    top.sortingOrder = -5;
    EXPECT_EQ(colours(), (std::vector<Color>{red, green, blue, grey}));
}

TEST_F(Draw, HiddenThingsDrawNothing) {
    engine::Canvas& cv = canvas();
    engine::Image& shown = box(cv.object(), "Shown", Rect{0, 0, 10, 10});
    engine::Image& off = box(cv.object(), "Off", Rect{0, 0, 10, 10});
    engine::Image& inactive = box(cv.object(), "Inactive", Rect{0, 0, 10, 10});
    engine::SceneObject& nested = element(cv.object(), "Nested", Rect{0, 0, 10, 10}).object();
    auto& nestedCanvas = nested.addComponent<engine::Canvas>();
    box(nested, "InNested", Rect{0, 0, 10, 10});
    off.setEnabled(false);
    inactive.object().setActive(false);

    draw();
    EXPECT_EQ(quads(batch), 2u);  // Shown, and the image under the nested canvas
    nestedCanvas.setEnabled(false);
    draw();
    EXPECT_EQ(quads(batch), 1u);
    EXPECT_EQ(boundsOf(batch).width, shown.rectTransform()->screenRect().width);

    cv.setEnabled(false);
    EXPECT_EQ(quads(draw()), 0u);
    EXPECT_EQ(events->raycast(Vec2{5, 5}), nullptr);
}

// The passes remember what each object holds between frames; every kind of change to the tree
// must still show in the next pass and the next hit test.
TEST_F(Draw, ChangesToTheTreeShowInTheNextPass) {
    engine::Canvas& cv = canvas();
    engine::Image& a = box(cv.object(), "A", Rect{0, 0, 100, 100});
    a.color = Color::red();
    engine::RectTransform& plain = element(cv.object(), "Plain", Rect{200, 0, 100, 100});
    engine::Image& b = box(cv.object(), "B", Rect{400, 0, 100, 100});
    b.color = Color::blue();
    EXPECT_EQ(colours(), (std::vector<Color>{Color::red(), Color::blue()}));

    // A graphic added to an element that had none.
    engine::Image& added = plain.object().addComponent<engine::Image>();
    added.color = Color::green();
    EXPECT_EQ(colours(), (std::vector<Color>{Color::red(), Color::green(), Color::blue()}));
    EXPECT_EQ(events->raycast(Vec2{250, 50}), &added);

    // An object in the middle switched off and on again.
    plain.object().setActive(false);
    EXPECT_EQ(colours(), (std::vector<Color>{Color::red(), Color::blue()}));
    EXPECT_EQ(events->raycast(Vec2{450, 50}), &b);
    plain.object().setActive(true);
    EXPECT_EQ(colours(), (std::vector<Color>{Color::red(), Color::green(), Color::blue()}));

    // Moved under another parent: drawn after it, laid out on its rectangle.
    b.transform().setParent(&a.transform(), false);
    b.rectTransform()->anchoredPosition = {10, 10};
    EXPECT_EQ(colours(), (std::vector<Color>{Color::red(), Color::blue(), Color::green()}));
    EXPECT_EQ(events->raycast(Vec2{50, 50}), &b);

    // Destroyed (with the child moved under it): gone at once, as marked objects are skipped.
    runtime.destroy(a.object());
    EXPECT_EQ(colours(), (std::vector<Color>{Color::green()}));
    frames(1);
    engine::Image& fresh = box(cv.object(), "Fresh", Rect{0, 0, 100, 100});
    fresh.color = Color::yellow();
    EXPECT_EQ(colours(), (std::vector<Color>{Color::green(), Color::yellow()}));
    EXPECT_EQ(events->raycast(Vec2{50, 50}), &fresh);

    // A graphic removed from its object.
    runtime.destroy(added);
    frames(1);
    EXPECT_EQ(colours(), (std::vector<Color>{Color::yellow()}));
}

}  // namespace
}  // namespace uitest
