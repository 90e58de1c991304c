#pragma once
// A TrueType font (DejaVu Sans by default) for Batch2D text, baked with stb_truetype into one
// atlas per whole pixel height, so that text is drawn texel for pixel at every size: sharp
// edges a pixel wide, whatever the canvas scale.
//
// Faces are baked on first use of their height and kept for the life of the font (a UI uses a
// handful of heights). Text taller than kLargestFace is drawn from the largest face scaled up.

#include <filesystem>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/render/Texture.h"

namespace engine {

class Font {
public:
    /// The tallest face baked (pixels); taller text scales it.
    static constexpr int kLargestFace = 192;

    /// One glyph's quad relative to the pen position, in face pixels, and its advance.
    struct Glyph {
        float x0, y0, x1, y1;  ///< quad corners relative to the baseline (y up), whole pixels
        float u0, v0, u1, v1;  ///< atlas coordinates
        float advance;         ///< pen movement
    };
    /// Printable ASCII and Latin-1 baked at one pixel height, with their atlas.
    struct Face {
        float pixelHeight = 32.0f;        ///< the height baked
        float lineHeight = 38.0f;         ///< baseline to baseline
        std::vector<Glyph> glyphs;        ///< from codepoint 32
        std::shared_ptr<Texture> atlas;   ///< white glyphs, alpha coverage

        /// Null for a codepoint the face lacks.
        const Glyph* glyph(unsigned codepoint) const;
    };

    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Reads the font and bakes its face at `bakePixelHeight`; null (logged) when the file
    /// cannot be read or is not a font.
    static std::shared_ptr<Font> load(const std::filesystem::path& ttf, float bakePixelHeight = 32.0f);
    /// /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf, read once; null when missing.
    static std::shared_ptr<Font> defaultFont();

    /// The height text of `pixelHeight` is drawn at: rounded to whole pixels (at least 1), so
    /// that its face is drawn texel for pixel; taller than kLargestFace, as asked.
    static float drawnHeight(float pixelHeight);
    /// The face that text of `pixelHeight` is drawn from (baked now if it is the first use).
    const Face& face(float pixelHeight) const;
    /// Heights baked so far.
    std::size_t faceCount() const { return faces_.size(); }

    /// The face baked at load, for callers that want one fixed set of metrics.
    const Glyph* glyph(unsigned codepoint) const { return base_->glyph(codepoint); }
    float bakePixelHeight() const { return base_->pixelHeight; }
    float lineHeight() const { return base_->lineHeight; }
    const std::shared_ptr<Texture>& atlas() const { return base_->atlas; }

    /// Width and height of text drawn at `pixelHeight` (see drawnHeight).
    Vec2 measure(std::string_view text, float pixelHeight) const;

private:
    struct Source;

    std::unique_ptr<Source> source_;                      ///< the font file and stb's view of it
    mutable std::map<int, std::unique_ptr<Face>> faces_;  ///< by whole pixel height; stable addresses
    const Face* base_ = nullptr;                          ///< the face baked at load
};

}  // namespace engine
