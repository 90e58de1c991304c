/*
 * Combines a graphic's colours for drawing and looks up its rectangle, canvas and pixel scale from
 * its object.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

namespace engine {

Color Graphic::drawColor(float alpha) const {
    Color c = color * tint_;
    c.a *= alpha;
    return c;
}

RectTransform* Graphic::rectTransform() const { return getComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return getComponentInParent<Canvas>(); }

// A positive pass scale wins; otherwise the scale is worked out from the object.
float Graphic::canvasScale() const {
    const float drawing = uilayout::passScale();
    return drawing > 0.0f ? drawing : uilayout::scaleAt(object());
}

}  // namespace engine
