#include "engine/ui/Text.h"

#include <algorithm>
#include <string_view>

#include "engine/render/Font.h"

namespace engine {
namespace {

// DejaVu's ascent is about 0.78 of the text height: the first baseline sits that far below the
// top of the block.
constexpr float kAscent = 0.78f;

enum class Column { left, center, right };
enum class Row { upper, middle, lower };

Column columnOf(TextAlignment a) {
    switch (a) {
        case TextAlignment::UpperLeft:
        case TextAlignment::MiddleLeft:
        case TextAlignment::LowerLeft:
            return Column::left;
        case TextAlignment::UpperRight:
        case TextAlignment::MiddleRight:
        case TextAlignment::LowerRight:
            return Column::right;
        default:
            return Column::center;
    }
}

Row rowOf(TextAlignment a) {
    switch (a) {
        case TextAlignment::UpperLeft:
        case TextAlignment::UpperCenter:
        case TextAlignment::UpperRight:
            return Row::upper;
        case TextAlignment::LowerLeft:
        case TextAlignment::LowerCenter:
        case TextAlignment::LowerRight:
            return Row::lower;
        default:
            return Row::middle;
    }
}

}  // namespace

void Text::buildMesh(Batch2D& batch, const Rect& rect, float alpha) const {
    if (text.empty() || fontSize <= 0.0f) return;
    const Color c = drawColor(alpha);
    if (c.a <= 0.0f) return;
    const std::shared_ptr<Font> font = Font::defaultFont();
    if (!font) return;  // Font logs the missing file

    // Drawn at whole pixel heights, texel for pixel from the face of that height.
    const float pixelHeight = Font::drawnHeight(fontSize * canvasScale());
    if (pixelHeight <= 0.0f) return;
    const Font::Face& face = font->face(pixelHeight);
    const float lineStep = face.lineHeight * pixelHeight / face.pixelHeight;
    // The block's height as Font::measure gives it: the text height plus a line per break.
    const auto breaks = static_cast<float>(std::count(text.begin(), text.end(), '\n'));
    const float blockHeight = pixelHeight + breaks * lineStep;
    float top = rect.y + rect.height;
    switch (rowOf(alignment)) {
        case Row::upper:
            break;
        case Row::middle:
            top = rect.y + (rect.height + blockHeight) * 0.5f;
            break;
        case Row::lower:
            top = rect.y + blockHeight;
            break;
    }
    const Column column = columnOf(alignment);

    // Line by line, so that each line is aligned on its own.
    float baseline = top - kAscent * pixelHeight;
    const std::string_view all(text);
    for (std::size_t start = 0;;) {
        const std::size_t end = all.find('\n', start);
        const std::string_view line = all.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        float x = rect.x;
        if (column != Column::left) {
            const float width = font->measure(line, pixelHeight).x;
            x = column == Column::center ? rect.x + (rect.width - width) * 0.5f : rect.x + rect.width - width;
        }
        batch.addText(*font, line, Vec2{x, baseline}, pixelHeight, c);
        if (end == std::string_view::npos) break;
        start = end + 1;
        baseline -= lineStep;
    }
}

}  // namespace engine
