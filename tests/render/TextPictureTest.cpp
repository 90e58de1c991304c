// Text drawn on the screen is sharp at every size: across a glyph's stem the picture goes from
// the background to full ink in a pixel or so, at a title's size and at a small label's, whole
// or scaled by a canvas to a fraction of a pixel.

#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Font.h"

namespace rendertest {
namespace {

using engine::Color;

/// Black over the screen, then one line of white text.
class TextLayer : public engine::ScreenLayer {
public:
    TextLayer(const engine::Font& font, std::string text, engine::Vec2 origin, float height)
        : font_(font), text_(std::move(text)), origin_(origin), height_(height) {}
    void drawScreen(engine::Batch2D& batch) override {
        batch.addQuad(engine::Rect{0, 0, static_cast<float>(OffscreenContext::kWidth), static_cast<float>(OffscreenContext::kHeight)},
                      Color::black());
        batch.addText(font_, text_, origin_, height_, Color::white());
    }

private:
    const engine::Font& font_;
    std::string text_;
    engine::Vec2 origin_;
    float height_;
};

class TextPictureTest : public PixelTest {
protected:
    /// The red channel along row y.
    std::vector<int> row(int y) const {
        std::vector<int> out;
        for (int x = 0; x < kWidth; ++x) out.push_back(pixel(x, y).r);
        return out;
    }
};

TEST_F(TextPictureTest, AStemGoesFromBackgroundToInkInAPixelAtLargeAndSmallSizes) {
    const auto font = engine::Font::defaultFont();
    if (!font) GTEST_SKIP() << "DejaVuSans.ttf is not installed";
    constexpr int kDark = 26;     // under 10 % ink
    constexpr int kBright = 229;  // over 90 % ink
    struct Case {
        const char* what;
        float height;  ///< pixels asked for
        bool large;    ///< the stem is many pixels wide
    };
    for (const Case& c : {Case{"a title, whole pixels", 96.0f, true}, Case{"a title scaled by its canvas", 93.4f, true},
                          Case{"a small label", 14.0f, false}, Case{"a small label scaled by its canvas", 13.4f, false}}) {
        SCOPED_TRACE(c.what);
        TextLayer layer(*font, "l", engine::Vec2{40.3f, 20.6f}, c.height);
        system->addScreenLayer(layer);
        draw();
        system->removeScreenLayer(layer);
        // Half way up the stem.
        const std::vector<int> r = row(static_cast<int>(20.6f + c.height * 0.35f));
        int first = -1, last = -1, peak = 0;
        for (int x = 0; x < kWidth; ++x) {
            if (r[static_cast<std::size_t>(x)] >= kDark) {
                if (first < 0) first = x;
                last = x;
            }
            peak = std::max(peak, r[static_cast<std::size_t>(x)]);
        }
        ASSERT_GE(first, 0) << "no ink on the row";
        if (c.large) {
            int left = 0, right = 0;  // partly inked pixels at each edge
            int x = first;
            for (; x <= last && r[static_cast<std::size_t>(x)] < kBright; ++x) ++left;
            int bright = 0;
            for (; x <= last && r[static_cast<std::size_t>(x)] >= kBright; ++x) ++bright;
            for (; x <= last; ++x) ++right;
            EXPECT_LE(left, 1) << "the left edge is a ramp of " << left << " pixels";
            EXPECT_LE(right, 1) << "the right edge is a ramp of " << right << " pixels";
            EXPECT_GE(bright, static_cast<int>(c.height * 0.07f)) << "the stem's full ink";
        } else {
            EXPECT_LE(last - first + 1, 3) << "a stem of about 1.3 pixels spread over " << last - first + 1;
            EXPECT_GE(peak, 150) << "the stem never reaches solid ink";
        }
    }
}

}  // namespace
}  // namespace rendertest
