#include "engine/render/Font.h"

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
constexpr unsigned kAsciiCount = 95;    // 32..126
constexpr unsigned kLatinFirst = 160;   // no-break space
constexpr unsigned kLatinCount = 96;    // 160..255
constexpr int kLargestAtlas = 4096;     // pixels a side

std::vector<unsigned char> readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Font::Glyph glyphFrom(const stbtt_packedchar& c, int atlasWidth, int atlasHeight) {
    const auto w = static_cast<float>(atlasWidth);
    const auto h = static_cast<float>(atlasHeight);
    // stb's rows run top down and its y points down; the atlas texture is stored bottom row
    // first, so v flips and the quad's y is negated.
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

std::shared_ptr<Font> Font::load(const std::filesystem::path& ttf, float bakePixelHeight) {
    const std::string name = ttf.string();
    const std::vector<unsigned char> data = readFile(ttf);
    if (data.empty()) {
        log::error("font " + name + ": the file cannot be read");
        return nullptr;
    }
    // stb_truetype trusts its input: only whole font files from the system get this far.
    const int offset = data.size() < 12 ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    stbtt_fontinfo info;
    if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) {
        log::error("font " + name + ": not a TrueType font");
        return nullptr;
    }
    if (!(bakePixelHeight >= 4.0f && bakePixelHeight <= 256.0f)) {
        log::warning("font " + name + ": bake height " + std::to_string(bakePixelHeight) + " is outside 4..256, using 32");
        bakePixelHeight = 32.0f;
    }

    std::vector<stbtt_packedchar> ascii(kAsciiCount), latin(kLatinCount);
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = bakePixelHeight;
    ranges[0].first_unicode_codepoint_in_range = static_cast<int>(kFirst);
    ranges[0].num_chars = static_cast<int>(kAsciiCount);
    ranges[0].chardata_for_range = ascii.data();
    ranges[1].font_size = bakePixelHeight;
    ranges[1].first_unicode_codepoint_in_range = static_cast<int>(kLatinFirst);
    ranges[1].num_chars = static_cast<int>(kLatinCount);
    ranges[1].chardata_for_range = latin.data();

    // The smallest square-ish atlas the glyphs fit in.
    int width = 256, height = 256;
    std::vector<unsigned char> coverage;
    for (;;) {
        coverage.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        stbtt_pack_context pack;
        bool packed = false;
        if (stbtt_PackBegin(&pack, coverage.data(), width, height, 0, 1, nullptr)) {
            packed = stbtt_PackFontRanges(&pack, data.data(), 0, ranges, 2) != 0;
            stbtt_PackEnd(&pack);
        }
        if (packed) break;
        if (width >= kLargestAtlas && height >= kLargestAtlas) {
            log::error("font " + name + ": the glyphs do not fit an atlas of " + std::to_string(kLargestAtlas) + " pixels");
            return nullptr;
        }
        if (width <= height) {
            width *= 2;
        } else {
            height *= 2;
        }
    }

    auto font = std::make_shared<Font>();
    font->bakeHeight_ = bakePixelHeight;
    font->firstCodepoint_ = kFirst;
    const float scale = stbtt_ScaleForPixelHeight(&info, bakePixelHeight);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    font->lineHeight_ = static_cast<float>(ascent - descent + lineGap) * scale;

    font->glyphs_.assign(kLast - kFirst + 1, Glyph{0, 0, 0, 0, 0, 0, 0, 0, 0});
    for (unsigned i = 0; i < kAsciiCount; ++i) font->glyphs_[i] = glyphFrom(ascii[i], width, height);
    for (unsigned i = 0; i < kLatinCount; ++i) font->glyphs_[kLatinFirst - kFirst + i] = glyphFrom(latin[i], width, height);

    std::vector<std::uint8_t> rgba(coverage.size() * 4);
    for (int y = 0; y < height; ++y) {
        const std::size_t from = static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        const std::size_t to = static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgba[(to + static_cast<std::size_t>(x)) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = coverage[from + static_cast<std::size_t>(x)];
        }
    }
    font->atlas_ = std::make_shared<Texture>(width, height, std::move(rgba));
    font->atlas_->smooth = true;
    return font;
}

std::shared_ptr<Font> Font::defaultFont() {
    // Loaded on first use; a missing font is reported once, not every frame.
    static const std::shared_ptr<Font> font = load("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    return font;
}

const Font::Glyph* Font::glyph(unsigned codepoint) const {
    if (codepoint < firstCodepoint_ || codepoint > kLast) return nullptr;
    if (codepoint > 126 && codepoint < kLatinFirst) return nullptr;
    const std::size_t index = codepoint - firstCodepoint_;
    return index < glyphs_.size() ? &glyphs_[index] : nullptr;
}

Vec2 Font::measure(std::string_view text, float pixelHeight) const {
    return textlayout::layout(*this, text, pixelHeight, [](const Glyph&, float, float) {});
}

}  // namespace engine
