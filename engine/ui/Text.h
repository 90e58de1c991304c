/*
 * Keeps the text, size and alignment as plain data, lists them by name in describe, and reads them
 * again on each buildMesh call to emit glyphs. setText is the path that also marks the vertices
 * dirty; assigning a field directly does not.
 */
#pragma once
// A text label in the element's rectangle, drawn with the default font.

#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

// columnOf and rowOf sort these by switch, and a value they do not list lands in the centre column
// and middle row.
enum class TextAlignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// The array length is written out, so a further alignment needs both its pair and a larger count.
template <>
struct EnumNames<TextAlignment> {
    static constexpr std::array<std::pair<TextAlignment, std::string_view>, 9> entries{{
        {TextAlignment::UpperLeft, "UpperLeft"}, {TextAlignment::UpperCenter, "UpperCenter"}, {TextAlignment::UpperRight, "UpperRight"},
        {TextAlignment::MiddleLeft, "MiddleLeft"}, {TextAlignment::MiddleCenter, "MiddleCenter"}, {TextAlignment::MiddleRight, "MiddleRight"},
        {TextAlignment::LowerLeft, "LowerLeft"}, {TextAlignment::LowerCenter, "LowerCenter"}, {TextAlignment::LowerRight, "LowerRight"},
    }};
};

class Text : public Graphic {
public:
    std::string text;                                     ///< may hold "\n" and "\t"
    float fontSize = 32.0f;                               ///< canvas units (scaled with the canvas)
    TextAlignment alignment = TextAlignment::MiddleCenter;  ///< inside the rectangle

    static void describe(Fields<Text>& f) {
        f.inherit<Graphic>();
        f.add("text", &Text::text);
        f.add("fontSize", &Text::fontSize);
        f.add("alignment", &Text::alignment);
    }

    const std::string& getText() const { return text; }
    void setText(std::string t) {
        text = std::move(t);
        setVerticesDirty();
    }
    void buildMesh(Batch2D& batch, const Rect& rect, float alpha) const override;
};

}  // namespace engine
