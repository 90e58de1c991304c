/*
 * Collects quads as vertices, indices and texture runs, kept in the order they were added. Text
 * goes glyph by glyph through addQuad(), which passes four corners to addTriangles(); append()
 * copies another batch in behind. Indices count from the start of this batch's own vertices, and a
 * quad with the same texture as the last command extends it instead of starting a new one.
 */
#include "engine/render/Batch2D.h"

#include <cmath>

#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"

namespace engine {

void Batch2D::clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
}

void Batch2D::addQuad(const Rect& rect, const Color& color, std::shared_ptr<Texture> texture, const Rect& uv) {
    const Vertex quad[4] = {
        {{rect.x, rect.y}, {uv.x, uv.y}, color},
        {{rect.x + rect.width, rect.y}, {uv.x + uv.width, uv.y}, color},
        {{rect.x + rect.width, rect.y + rect.height}, {uv.x + uv.width, uv.y + uv.height}, color},
        {{rect.x, rect.y + rect.height}, {uv.x, uv.y + uv.height}, color},
    };
    addTriangles(texture, quad);
}

Vec2 Batch2D::addText(const Font& font, std::string_view text, const Vec2& origin, float pixelHeight, const Color& color) {
    return textlayout::layout(font, text, pixelHeight,
                              [&](const Font::Face& face, const Font::Glyph& g, float penX, float baseline, float scale) {
        if (g.x1 <= g.x0 || g.y1 <= g.y0) return;  // blank glyphs (space) draw nothing
        // Each glyph starts on a whole pixel, so that its face's texels fall on pixels.
        const float x = std::round(origin.x + penX);
        const float y = std::round(origin.y + baseline);
        const Rect where{x + g.x0 * scale, y + g.y0 * scale, (g.x1 - g.x0) * scale, (g.y1 - g.y0) * scale};
        addQuad(where, color, face.atlas, Rect{g.u0, g.v0, g.u1 - g.u0, g.v1 - g.v0});
    });
}

void Batch2D::append(const Batch2D& other) {
    // Taken before the insert, as the copied indices must shift by the vertices already here: with
    // 8 held, the other batch's index 2 becomes 10.
    const auto vertexBase = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), other.vertices_.begin(), other.vertices_.end());
    for (const Command& c : other.commands_) {
        const auto first = static_cast<std::uint32_t>(indices_.size());
        for (std::uint32_t i = 0; i < c.indexCount; ++i) indices_.push_back(other.indices_[c.firstIndex + i] + vertexBase);
        // Only the last command may grow, and only if its indices end where the new ones start;
        // merging further back would change the draw order.
        if (!commands_.empty() && commands_.back().texture == c.texture &&
            commands_.back().firstIndex + commands_.back().indexCount == first) {
            commands_.back().indexCount += c.indexCount;
        } else {
            commands_.push_back({c.texture, first, c.indexCount});
        }
    }
}

void Batch2D::addTriangles(const std::shared_ptr<Texture>& texture, const Vertex* quad) {
    const auto first = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), quad, quad + 4);
    const auto firstIndex = static_cast<std::uint32_t>(indices_.size());
    // The corners run round the rectangle, so both triangles share the diagonal from the first to
    // the third. With 4 vertices already held this adds 4, 5, 6, 4, 6, 7.
    indices_.insert(indices_.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    if (!commands_.empty() && commands_.back().texture == texture) {
        commands_.back().indexCount += 6;
    } else {
        commands_.push_back({texture, firstIndex, 6});
    }
}

}  // namespace engine
