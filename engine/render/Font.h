#pragma once
// A font baked into an atlas with stb_truetype (DejaVu Sans by default), for Batch2D text.

#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/render/Texture.h"

namespace engine {

class Font {
public:
    /// Bakes printable ASCII and Latin-1 at `bakePixelHeight`; null (logged) when the file cannot be read.
    static std::shared_ptr<Font> load(const std::filesystem::path& ttf, float bakePixelHeight = 32.0f);
    /// /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf, baked once; null when missing.
    static std::shared_ptr<Font> defaultFont();

    /// One glyph's quad relative to the pen position, in atlas pixels, and its advance.
    struct Glyph {
        float x0, y0, x1, y1;  ///< quad corners relative to the baseline (y up)
        float u0, v0, u1, v1;  ///< atlas coordinates
        float advance;         ///< pen movement
    };
    const Glyph* glyph(unsigned codepoint) const;
    float bakePixelHeight() const { return bakeHeight_; }
    float lineHeight() const { return lineHeight_; }
    const std::shared_ptr<Texture>& atlas() const { return atlas_; }
    /// Width and height of text drawn at `pixelHeight`.
    Vec2 measure(std::string_view text, float pixelHeight) const;

private:
    float bakeHeight_ = 32.0f;            ///< pixel height the atlas was baked at
    float lineHeight_ = 38.0f;            ///< baseline to baseline at bake height
    unsigned firstCodepoint_ = 32;        ///< first glyph baked
    std::vector<Glyph> glyphs_;           ///< from firstCodepoint_
    std::shared_ptr<Texture> atlas_;      ///< white glyphs, alpha coverage
};

}  // namespace engine
