#pragma once
// The one walk over text that Font::measure and Batch2D::addText share (UTF-8, line breaks, pen
// advance), so that what is measured is what is drawn. Inside the render module only.

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "engine/math/Vec2.h"
#include "engine/render/Font.h"

namespace engine::textlayout {

/// The codepoint of the UTF-8 text at `i`, moving `i` past it; U+FFFD for a malformed sequence
/// (which then counts as one byte).
inline unsigned nextCodepoint(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned lead = byte(i);
    int extra = 0;
    unsigned cp = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        ++i;
        return 0xFFFD;
    }
    if (i + static_cast<std::size_t>(extra) >= text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned next = byte(i + static_cast<std::size_t>(k));
        if ((next & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

/// Lays out text at `pixelHeight` (drawn at Font::drawnHeight of it, from its face): calls
/// visit(face, glyph, penX, baselineY, scale) for each glyph, in pixels relative to the start of
/// the first baseline (y up; each '\n' moves one line height down), `scale` taking face pixels to
/// drawn ones (1 up to the tallest face). Codepoints the font lacks show as '?'. Returns the
/// size: the widest line, and the drawn height plus one line height per line break (nothing for
/// empty text).
template <class Visit>
Vec2 layout(const Font& font, std::string_view text, float pixelHeight, Visit&& visit) {
    const float drawn = Font::drawnHeight(pixelHeight);
    if (text.empty() || drawn <= 0.0f) return {0.0f, 0.0f};
    const Font::Face& face = font.face(drawn);
    const float scale = drawn / face.pixelHeight;
    const float lineStep = face.lineHeight * scale;
    float penX = 0.0f;
    float baseline = 0.0f;
    float widest = 0.0f;
    int breaks = 0;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned cp = nextCodepoint(text, i);
        if (cp == '\n') {
            widest = std::max(widest, penX);
            penX = 0.0f;
            baseline -= lineStep;
            ++breaks;
            continue;
        }
        if (cp == '\r') continue;
        const Font::Glyph* g = face.glyph(cp == '\t' ? ' ' : cp);
        if (!g) g = face.glyph('?');
        if (!g) continue;
        visit(face, *g, penX, baseline, scale);
        penX += g->advance * scale;
    }
    widest = std::max(widest, penX);
    return {widest, drawn + static_cast<float>(breaks) * lineStep};
}

}  // namespace engine::textlayout
