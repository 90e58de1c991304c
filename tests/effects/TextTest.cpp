// Fonts baked with stb_truetype and text in the screen batch: the atlas, measuring, one quad
// per visible glyph, line breaks, missing glyphs, and how batches group their draws.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include "tests/support/ScratchFolder.h"
#include "engine/core/Log.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Font.h"

namespace effectstest {
namespace {

using engine::Batch2D;
using engine::Font;
using engine::Vec2;

// Shares the default font among the text tests and skips them where it is not installed. Widths
// and glyph boxes are taken from the font itself, so few expectations depend on exact glyph
// shapes.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = Font::defaultFont();
        // A skip in SetUp also keeps the test body from running, so the tests can use the font
        // without checking it.
        if (!font) GTEST_SKIP() << "DejaVuSans.ttf is not installed";
    }
    std::size_t quads(const Batch2D& b) const { return b.vertices().size() / 4; }

    std::shared_ptr<Font> font;  ///< DejaVu Sans at its bake height
};

TEST_F(TextTest, AtlasHoldsAsciiAndLatin1AsWhiteCoverage) {
    // These code points sit at or near the ends of the two baked ranges, 32 to 126 and 160 to 255.
    // The next line probes just outside them.
    for (unsigned cp : {32u, 65u, 126u, 160u, 0xE9u, 255u}) EXPECT_NE(font->glyph(cp), nullptr) << cp;
    for (unsigned cp : {31u, 127u, 159u, 256u, 0x20ACu}) EXPECT_EQ(font->glyph(cp), nullptr) << cp;
    EXPECT_EQ(Font::defaultFont(), font);  // baked once

    const auto& atlas = font->atlas();
    ASSERT_TRUE(atlas);
    const auto& px = atlas->pixels();
    ASSERT_EQ(px.size(), static_cast<std::size_t>(atlas->width() * atlas->height() * 4));
    bool covered = false;
    for (std::size_t i = 0; i < px.size(); i += 4) {
        // The bitwise AND of three bytes is 255 only when all three are, so this checks that red,
        // green and blue are full white. Coverage is held in alpha alone.
        ASSERT_EQ(px[i] & px[i + 1] & px[i + 2], 255);
        covered = covered || px[i + 3] > 200;
    }
    EXPECT_TRUE(covered);

    const Font::Glyph* a = font->glyph('A');
    EXPECT_LT(a->u0, a->u1);
    EXPECT_LT(a->v0, a->v1);  // v up, like the quad's y
    EXPECT_GE(a->u0, 0.0f);
    EXPECT_LE(a->v1, 1.0f);
    EXPECT_NEAR(a->y0, 0.0f, 1.0f);  // sits on the baseline
    EXPECT_GT(a->y1, font->bakePixelHeight() * 0.5f);
    // The bounds go below the baseline because y points up: the tail of 'g' reaches more than one
    // pixel down but less than half the bake height.
    EXPECT_GT(font->glyph('g')->y0, -font->bakePixelHeight() * 0.5f);
    EXPECT_LT(font->glyph('g')->y0, -1.0f);  // a descender
    // The atlas's bottom row comes first: 'A' has coverage inside its uv rectangle.
    const int x = static_cast<int>((a->u0 + a->u1) * 0.5f * static_cast<float>(atlas->width()));
    int inked = 0;
    // Walks up the middle column of 'A' one texel row at a time. With the rows stored in the
    // opposite order, the same uv rectangle would point at another part of the atlas.
    for (float v = a->v0; v < a->v1; v += 1.0f / static_cast<float>(atlas->height())) {
        const int y = static_cast<int>(v * static_cast<float>(atlas->height()));
        inked += px[static_cast<std::size_t>((y * atlas->width() + x) * 4 + 3)] > 128;
    }
    EXPECT_GT(inked, 3);
}

TEST_F(TextTest, MeasureScalesWithHeightAndCountsLines) {
    const Vec2 small = font->measure("Hello", 16.0f);
    const Vec2 large = font->measure("Hello", 32.0f);
    EXPECT_GT(small.x, 16.0f);
    // Widths scale linearly to within a thousandth of a pixel, although the two heights are drawn
    // from separate faces.
    EXPECT_NEAR(large.x, small.x * 2.0f, 1e-3f);
    EXPECT_EQ(small.y, 16.0f);
    EXPECT_EQ(font->measure("", 16.0f), (Vec2{0, 0}));

    const float lineStep = font->face(16.0f).lineHeight;
    const Vec2 two = font->measure("ab\nabcd", 16.0f);
    EXPECT_EQ(two.x, font->measure("abcd", 16.0f).x);
    // The first line counts its full 16 pixels and each further line adds one line step. The width
    // is that of the widest line.
    EXPECT_NEAR(two.y, 16.0f + lineStep, 1e-4f);
    EXPECT_GT(font->measure("WW", 16.0f).x, font->measure("ii", 16.0f).x);
}

TEST_F(TextTest, TextIsOneQuadPerVisibleGlyphFromTheAtlas) {
    Batch2D batch;
    const Vec2 origin{100, 50};
    const Vec2 size = batch.addText(*font, "A B", origin, 16.0f, engine::Color::red());
    EXPECT_EQ(size, font->measure("A B", 16.0f));
    ASSERT_EQ(quads(batch), 2u);  // the space draws nothing
    ASSERT_EQ(batch.indices().size(), 12u);
    ASSERT_EQ(batch.commands().size(), 1u);
    const Font::Face& face = font->face(16.0f);  // drawn texel for pixel
    EXPECT_EQ(batch.commands()[0].texture, face.atlas);
    EXPECT_EQ(batch.commands()[0].indexCount, 12u);

    // The face is baked at the height asked for, so glyph boxes are already in pixels and need no
    // scaling.
    const float s = 1.0f;
    const Font::Glyph* a = face.glyph('A');
    const auto& v = batch.vertices();
    // Vertex 0 is the lower left corner of a quad and vertex 2 the upper right.
    EXPECT_NEAR(v[0].position.x, origin.x + a->x0 * s, 1e-4f);
    EXPECT_NEAR(v[0].position.y, origin.y + a->y0 * s, 1e-4f);
    EXPECT_NEAR(v[2].position.y, origin.y + a->y1 * s, 1e-4f);
    EXPECT_EQ(v[0].uv, (Vec2{a->u0, a->v0}));
    EXPECT_EQ(v[2].uv, (Vec2{a->u1, a->v1}));
    EXPECT_EQ(v[0].color, engine::Color::red());
    // Each glyph starts on the whole pixel nearest its pen position.
    const float bStart = std::round(origin.x + a->advance + face.glyph(' ')->advance) + face.glyph('B')->x0;
    EXPECT_NEAR(v[4].position.x, bStart, 1e-3f);
}

TEST_F(TextTest, LineBreaksUtf8AndMissingGlyphs) {
    const Font::Face& face = font->face(16.0f);
    struct Case {
        const char* text;      ///< UTF-8
        std::size_t quads;     ///< glyphs drawn
        unsigned lastGlyph;    ///< the glyph of the last quad
    };
    // C3 A9 decodes to 0xE9, one glyph. The euro sign takes three bytes but is not baked, so it
    // becomes a single '?', as do the invalid byte FF and a lead byte cut off by the end of the
    // text.
    for (const Case& c : {Case{"caf\xC3\xA9", 4, 0xE9}, Case{"5\xE2\x82\xAC", 2, '?'}, Case{"a\xFF", 2, '?'},
                          Case{"x\xC3", 2, '?'}}) {
        SCOPED_TRACE(c.text);
        Batch2D batch;
        batch.addText(*font, c.text, {0, 0}, 16.0f, engine::Color::white());
        ASSERT_EQ(quads(batch), c.quads);
        // The last vertex of a quad is on its left edge, so its u identifies the glyph.
        EXPECT_EQ(batch.vertices().back().uv.x, face.glyph(c.lastGlyph)->u0);
    }

    Batch2D batch;
    batch.addText(*font, "T\nT", {10, 100}, 16.0f, engine::Color::white());
    ASSERT_EQ(quads(batch), 2u);
    // With y up, the first line lies higher, so the difference is a positive line height.
    EXPECT_NEAR(batch.vertices()[0].position.y - batch.vertices()[4].position.y, face.lineHeight, 1e-4f);
    EXPECT_EQ(batch.vertices()[0].position.x, batch.vertices()[4].position.x);
}

TEST_F(TextTest, EachWholePixelHeightHasItsOwnFaceBakedOnce) {
    struct Case {
        float asked;  ///< pixel height of the text
        float drawn;  ///< the height its face was baked at
    };
    // Heights round to the nearest whole pixel but not below 1: 13.4 gives 13, 93.6 gives 94, and
    // 0.3 is raised to 1.
    for (const Case& c : {Case{16.0f, 16.0f}, Case{13.4f, 13.0f}, Case{93.6f, 94.0f}, Case{0.3f, 1.0f}}) {
        SCOPED_TRACE(c.asked);
        EXPECT_EQ(Font::drawnHeight(c.asked), c.drawn);
        const Font::Face& face = font->face(c.asked);
        EXPECT_EQ(face.pixelHeight, c.drawn);
        // Comparing addresses shows that both heights lead to the same stored face and not to an
        // equal copy.
        EXPECT_EQ(&font->face(c.drawn), &face);  // baked once
        EXPECT_EQ(font->measure("H", c.asked).y, c.drawn);
        // Texel for pixel: a glyph's quad is as many pixels as its atlas rectangle holds texels.
        const Font::Glyph* h = face.glyph('H');
        EXPECT_NEAR((h->u1 - h->u0) * static_cast<float>(face.atlas->width()), h->x1 - h->x0, 1e-3f);
        // In the one-pixel face a capital is too small for this proportion to mean anything.
        if (c.drawn > 4.0f) {
            EXPECT_GT(h->y1, c.drawn * 0.5f);
        }
    }
    // Taller than the tallest face: drawn as asked, scaled from that face.
    const float tall = Font::kLargestFace * 1.5f;
    // Above the largest face there is no rounding. The glyph box is scaled by tall / kLargestFace,
    // here 1.5.
    EXPECT_EQ(Font::drawnHeight(tall), tall);
    EXPECT_EQ(font->face(tall).pixelHeight, static_cast<float>(Font::kLargestFace));
    Batch2D batch;
    batch.addText(*font, "I", {0, 0}, tall, engine::Color::white());
    const Font::Glyph* i = font->face(tall).glyph('I');
    EXPECT_NEAR(batch.vertices()[2].position.y, i->y1 * 1.5f, 1e-3f);
    EXPECT_EQ(font->measure("", 20.0f), (Vec2{0, 0}));
    // A height of zero measures as nothing and is not raised to one pixel as 0.3 is.
    EXPECT_EQ(font->measure("H", 0.0f), (Vec2{0, 0}));
}

TEST_F(TextTest, BatchGroupsRunsOfOneTextureAndAppendsInOrder) {
    Batch2D batch;
    batch.addQuad({0, 0, 10, 10}, engine::Color::white());
    batch.addQuad({10, 0, 10, 10}, engine::Color::grey());
    batch.addText(*font, "ab", {0, 20}, 16.0f, engine::Color::white());
    batch.addQuad({0, 0, 5, 5}, engine::Color::black());
    // The black quad has no texture, like the first two, but text was added in between. Joining
    // the first run would draw it too early, so it gets a run of its own.
    ASSERT_EQ(batch.commands().size(), 3u);
    EXPECT_EQ(batch.commands()[0].texture, nullptr);
    EXPECT_EQ(batch.commands()[0].indexCount, 12u);
    EXPECT_EQ(batch.commands()[1].firstIndex, 12u);
    EXPECT_EQ(batch.commands()[2].firstIndex, 24u);

    Batch2D screen;
    screen.addQuad({0, 0, 1, 1}, engine::Color::black());
    screen.append(batch);
    ASSERT_EQ(screen.vertices().size(), 4 + batch.vertices().size());
    ASSERT_EQ(screen.commands().size(), 3u);  // the first run joins the untextured quad before it
    // The 6 indices already there and the 12 of the first appended run make one run of 18.
    EXPECT_EQ(screen.commands()[0].indexCount, 18u);
    // The appended indices start after the first 6, and each value shifts by 4 because four
    // vertices precede the appended ones.
    for (std::size_t i = 0; i < batch.indices().size(); ++i) EXPECT_EQ(screen.indices()[6 + i], batch.indices()[i] + 4);

    batch.clear();
    EXPECT_TRUE(batch.vertices().empty());
    EXPECT_TRUE(batch.commands().empty());
}

// Uses no fixture, so it runs even where the default font is not installed.
TEST(FontLoadTest, UnreadableOrNonFontFilesAreLoggedNotFatal) {
    testsupport::ScratchFolder folder{"effects"};
    folder.write("fonts/bad.ttf", "not a font at all, just some text long enough to be read");
    // One path does not exist and the other can be read but holds no font. Both must give null and
    // an error that names the file.
    for (const auto& file : {folder.path() / "fonts/missing.ttf", folder.path() / "fonts/bad.ttf"}) {
        engine::log::Capture log;
        EXPECT_EQ(Font::load(file), nullptr);
        EXPECT_TRUE(log.contains(file.string(), engine::log::Level::error));
    }
}

}  // namespace
}  // namespace effectstest
