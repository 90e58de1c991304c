#pragma once
// Where a UI element sits: a rectangle relative to its parent element's rectangle.
//
// anchorMin/anchorMax are fractions of the parent rectangle; the element's rectangle spans the
// anchors plus sizeDelta (canvas units), its pivot (fractions of its own size) placed at the
// anchor reference point plus anchoredPosition. The layout pass of the CanvasSystem writes each
// element's transform position = its pivot in screen pixels, so on an overlay canvas the world
// position is the screen position; setting the world position moves anchoredPosition to match.
// Under an active HorizontalLayoutGroup the group gives the element its x (see UiLayout.h).

#include "engine/math/Vec2.h"
#include "engine/render/Batch2D.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};      ///< fraction of the parent rectangle
    Vec2 anchorMax{0.5f, 0.5f};      ///< fraction of the parent rectangle
    Vec2 pivot{0.5f, 0.5f};          ///< fraction of its own rectangle
    Vec2 sizeDelta{100.0f, 100.0f};  ///< canvas units beyond the anchors' span
    Vec2 anchoredPosition{0, 0};     ///< canvas units from the anchor reference point

    static void describe(Fields<RectTransform>& f) {
        f.add("anchorMin", &RectTransform::anchorMin);
        f.add("anchorMax", &RectTransform::anchorMax);
        f.add("pivot", &RectTransform::pivot);
        f.add("sizeDelta", &RectTransform::sizeDelta);
        f.add("anchoredPosition", &RectTransform::anchoredPosition);
    }

    /// The element's rectangle on the screen in pixels (origin bottom left), laid out now.
    Rect screenRect() const;
    /// The pivot's screen position in pixels.
    Vec2 position() const;
    /// Moves the element so that its pivot is at this screen position.
    void setPosition(const Vec2& screenPixels);
    /// The parent element's RectTransform, or null under the canvas's own object.
    RectTransform* parentRect() const;
};

}  // namespace engine
