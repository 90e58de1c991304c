/*
 * Turns a TrueType file into glyph atlases, one per whole pixel height, and finds the face that
 * suits a requested height. load reads and checks the file, then bakes a base face; face() rounds
 * a height to a map key and bakes a missing one on the spot, from the file bytes kept in Source,
 * falling back to the base face if that fails. The const lookups add to a mutable map without a
 * lock, so calls on one font must not overlap between threads.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include <stb/stb_truetype.h>

#include "engine/core/Log.h"
#include "engine/render/TextLayout.h"

namespace engine {
namespace {

constexpr unsigned kFirst = 32;         // space
constexpr unsigned kLast = 255;         // ÿ
// The two ranges leave out 127..159, which are control codes with nothing to draw.
constexpr unsigned kAsciiCount = 95;    // 32..126
constexpr unsigned kLatinFirst = 160;   // no-break space
constexpr unsigned kLatinCount = 96;    // 160..255
constexpr int kLargestAtlas = 4096;     // pixels a side
constexpr int kSmallestFace = 1;        // pixels

std::vector<unsigned char> readFile(const std::filesystem::path& file) {
    // A missing file and an empty one both give an empty vector, which load treats as unreadable.
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// With an atlas 128 high, a glyph on stb rows 10 to 30 gets v0 = 1 - 30/128 = 0.766 at its bottom
// edge and v1 = 1 - 10/128 = 0.922 at its top.
Font::Glyph glyphFrom(const stbtt_packedchar& c, int atlasWidth, int atlasHeight) {
    const auto w = static_cast<float>(atlasWidth);
    const auto h = static_cast<float>(atlasHeight);
    // stb's rows run top down and its y points down; the atlas texture is stored bottom row
    // first, so v flips and the quad's y is negated. Packed without oversampling, the offsets
    // are whole pixels.
    return Font::Glyph{c.xoff,
                       -c.yoff2,
                       c.xoff2,
                       -c.yoff,
                       static_cast<float>(c.x0) / w,
                       1.0f - static_cast<float>(c.y1) / h,
                       static_cast<float>(c.x1) / w,
                       1.0f - static_cast<float>(c.y0) / h,
                       c.xadvance};
}

}  // namespace

// info holds a pointer into data, so data must not be resized or replaced once stbtt_InitFont has
// run. Handing the Source on by unique_ptr leaves both where they are.
struct Font::Source {
    std::string name;                 ///< the file, for messages
    std::vector<unsigned char> data;  ///< the whole font file (stb reads it in place)
    stbtt_fontinfo info{};            ///< stb's view of data
};

// Defined here because the unique_ptr to Source needs the complete type to destroy it.
Font::Font() = default;
Font::~Font() = default;

const Font::Glyph* Font::Face::glyph(unsigned codepoint) const {
    if (codepoint < kFirst || codepoint > kLast) return nullptr;
    if (codepoint > 126 && codepoint < kLatinFirst) return nullptr;
    // The table runs straight from 32 with the gap included, so one subtraction finds the entry:
    // 'A' (65) is at 33 and 233 is at 201.
    const std::size_t index = codepoint - kFirst;
    return index < glyphs.size() ? &glyphs[index] : nullptr;
}

namespace {

/// Bakes one face; null (logged) when its glyphs do not fit the largest atlas.
std::unique_ptr<Font::Face> bake(const std::string& name, const std::vector<unsigned char>& data, const stbtt_fontinfo& info,
                                 int pixelHeight) {
    // A positive size means ascent to descent in pixels to stb, the same measure
    // stbtt_ScaleForPixelHeight takes below, so glyphs and line height agree.
    const auto height = static_cast<float>(pixelHeight);
    std::vector<stbtt_packedchar> ascii(kAsciiCount), latin(kLatinCount);
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = height;
    ranges[0].first_unicode_codepoint_in_range = static_cast<int>(kFirst);
    ranges[0].num_chars = static_cast<int>(kAsciiCount);
    ranges[0].chardata_for_range = ascii.data();
    ranges[1].font_size = height;
    ranges[1].first_unicode_codepoint_in_range = static_cast<int>(kLatinFirst);
    ranges[1].num_chars = static_cast<int>(kLatinCount);
    ranges[1].chardata_for_range = latin.data();

    // The smallest square-ish atlas the glyphs fit in, starting near the size they need.
    int width = 64, height2 = 64;
    // At 32 pixels the target is 48 * 32 * 32 = 49152 texels: 64x64, 128x64, 128x128 and 256x128
    // fall short, and 256x256 is the first try.
    while (static_cast<long long>(width) * height2 < 48LL * pixelHeight * pixelHeight) {
        if (width <= height2) {
            width *= 2;
        } else {
            height2 *= 2;
        }
    }
    std::vector<unsigned char> coverage;
    for (;;) {
        // A failed try is thrown away whole: the buffer is remade at the new size and the packing
        // fills ascii and latin again.
        coverage.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height2), 0);
        stbtt_pack_context pack;
        bool packed = false;
        // Stride 0 means tightly packed rows. The one texel of padding keeps linear filtering from
        // picking up a neighbouring glyph.
        if (stbtt_PackBegin(&pack, coverage.data(), width, height2, 0, 1, nullptr)) {
            packed = stbtt_PackFontRanges(&pack, data.data(), 0, ranges, 2) != 0;
            stbtt_PackEnd(&pack);
        }
        if (packed) break;
        // Gives up only when both sides are at the limit; until then the shorter side doubles,
        // width first when they are equal.
        if (width >= kLargestAtlas && height2 >= kLargestAtlas) {
            log::error("font " + name + ": the glyphs at " + std::to_string(pixelHeight) + " pixels do not fit an atlas of " +
                       std::to_string(kLargestAtlas) + " pixels");
            return nullptr;
        }
        if (width <= height2) {
            width *= 2;
        } else {
            height2 *= 2;
        }
    }

    auto face = std::make_unique<Font::Face>();
    face->pixelHeight = height;
    const float scale = stbtt_ScaleForPixelHeight(&info, height);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    // descent is negative in the font's units, so subtracting it adds. As the scale is height /
    // (ascent - descent), the result is the pixel height plus the scaled line gap.
    face->lineHeight = static_cast<float>(ascent - descent + lineGap) * scale;

    // Blank entries fill the places of 127..159, which glyph() refuses to hand out.
    face->glyphs.assign(kLast - kFirst + 1, Font::Glyph{0, 0, 0, 0, 0, 0, 0, 0, 0});
    for (unsigned i = 0; i < kAsciiCount; ++i) face->glyphs[i] = glyphFrom(ascii[i], width, height2);
    for (unsigned i = 0; i < kLatinCount; ++i) face->glyphs[kLatinFirst - kFirst + i] = glyphFrom(latin[i], width, height2);

    std::vector<std::uint8_t> rgba(coverage.size() * 4);
    for (int y = 0; y < height2; ++y) {
        const std::size_t from = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        // Row 0 of stb's picture becomes the last row of the texture, matching the flipped v in
        // glyphFrom; change one and the other must follow.
        const std::size_t to = static_cast<std::size_t>(height2 - 1 - y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgba[(to + static_cast<std::size_t>(x)) * 4];
            // White everywhere, even where coverage is 0, so filtering at an edge blends alpha
            // alone and brings in no dark fringe.
            p[0] = p[1] = p[2] = 255;
            p[3] = coverage[from + static_cast<std::size_t>(x)];
        }
    }
    face->atlas = std::make_shared<Texture>(width, height2, std::move(rgba));
    // Drawn texel for pixel, linear filtering changes nothing there and smooths the scaled-up
    // faces of the tallest text.
    face->atlas->smooth = true;
    return face;
}

}  // namespace

std::shared_ptr<Font> Font::load(const std::filesystem::path& ttf, float bakePixelHeight) {
    auto source = std::make_unique<Source>();
    source->name = ttf.string();
    source->data = readFile(ttf);
    if (source->data.empty()) {
        log::error("font " + source->name + ": the file cannot be read");
        return nullptr;
    }
    // stb_truetype trusts its input: only whole font files from the system get this far.
    const int offset = source->data.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(source->data.data(), 0);
    // From here info points into source->data.
    if (offset < 0 || !stbtt_InitFont(&source->info, source->data.data(), offset)) {
        log::error("font " + source->name + ": not a TrueType font");
        return nullptr;
    }
    // Written as a negated range so that NaN fails it too and gets the fallback height.
    if (!(bakePixelHeight >= 4.0f && bakePixelHeight <= static_cast<float>(kLargestFace))) {
        log::warning("font " + source->name + ": bake height " + std::to_string(bakePixelHeight) + " is outside 4.." +
                     std::to_string(kLargestFace) + ", using 32");
        bakePixelHeight = 32.0f;
    }
    const int baseHeight = static_cast<int>(std::lround(bakePixelHeight));
    std::unique_ptr<Face> base = bake(source->name, source->data, source->info, baseHeight);
    if (!base) return nullptr;

    auto font = std::make_shared<Font>();
    font->source_ = std::move(source);
    // The raw pointer is taken before the face moves into the map. The map holds faces by pointer,
    // so baking further heights does not move this one.
    font->base_ = base.get();
    font->faces_.emplace(baseHeight, std::move(base));
    return font;
}

// A null from a failed load is kept as well, so a font installed later is not found until the
// program restarts.
std::shared_ptr<Font> Font::defaultFont() {
    // Loaded on first use; a missing font is reported once, not every frame.
    static const std::shared_ptr<Font> font = load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return font;
}

float Font::drawnHeight(float pixelHeight) {
    // The negated test sends NaN to 0 along with zero and negative heights.
    if (!(pixelHeight > 0.0f)) return 0.0f;
    if (pixelHeight > static_cast<float>(kLargestFace)) return pixelHeight;
    // 17.4 becomes 17, and 0.3, which rounds to 0, is raised to 1.
    return std::max(static_cast<float>(kSmallestFace), std::round(pixelHeight));
}

const Font::Face& Font::face(float pixelHeight) const {
    const float drawn = drawnHeight(pixelHeight);
    // A drawn height of 0 still needs a face and gets the 1 pixel one; 250 is clamped to the 192
    // face, which the text then scales up.
    const int height = std::clamp(static_cast<int>(std::lround(drawn)), kSmallestFace, kLargestFace);
    if (auto it = faces_.find(height); it != faces_.end()) return *it->second;
    std::unique_ptr<Face> baked = bake(source_->name, source_->data, source_->info, height);
    if (!baked) return *base_;  // logged by bake
    // The reference is taken before the move and stays good for the life of the font, since faces
    // are not removed.
    const Face& made = *baked;
    faces_.emplace(height, std::move(baked));
    return made;
}

Vec2 Font::measure(std::string_view text, float pixelHeight) const {
    // Runs the layout with a callback that does nothing, keeping just the size it returns.
    return textlayout::layout(*this, text, pixelHeight, [](const Face&, const Glyph&, float, float, float) {});
}

}  // namespace engine
