#pragma once
// The base of everything a canvas draws: a colour and whether it takes pointer hits. The
// CanvasSystem lays it out through the RectTransform on the same object and asks it for its
// quads; a hit test is "the pointer is inside the element's screen rectangle".
//
// The three hooks let a graphic that draws nothing keep hit-testing (NonDrawingGraphic
// overrides them to do nothing and leave the mesh empty).

#include "engine/math/Color.h"
#include "engine/render/Batch2D.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
public:
    Color color = Color::white();  ///< tint, alpha included
    bool raycastTarget = true;     ///< whether it takes pointer hits

    static void describe(Fields<Graphic>& f) {
        f.add("color", &Graphic::color);
        f.add("raycastTarget", &Graphic::raycastTarget);
    }

    void setColor(const Color& c) {
        color = c;
        setVerticesDirty();
    }
    virtual void setVerticesDirty() {}
    virtual void setMaterialDirty() {}
    /// Appends its quads for `rect` (screen pixels) with the alpha multiplier of its CanvasRenderer.
    virtual void buildMesh(Batch2D& batch, const Rect& rect, float alpha) const = 0;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;
};

}  // namespace engine
