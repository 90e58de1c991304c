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

    /// Multiplies the colour when drawn (a button's state tint); a run-time state, not content.
    void setTint(const Color& t) {
        tint_ = t;
        setVerticesDirty();
    }
    const Color& tint() const { return tint_; }
    /// What buildMesh draws with: color × tint, alpha times the CanvasRenderer's multiplier.
    Color drawColor(float alpha) const;

    RectTransform* rectTransform() const;
    /// The nearest canvas at or above this object, or null.
    Canvas* canvas() const;
    /// Canvas units to pixels for this graphic (its root canvas's scale factor; 1 without a canvas).
    float canvasScale() const;

private:
    Color tint_ = Color::white();  ///< set by a Button for its pressed and disabled looks
};

}  // namespace engine
