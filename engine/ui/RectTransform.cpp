/*
 * Answers position queries by computing the layout on demand, and turns a screen position back
 * into an anchored one. A root canvas is excluded from moving and has no parent rectangle.
 */
#include "engine/ui/RectTransform.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayout.h"

namespace engine {

Rect RectTransform::screenRect() const { return uilayout::rectOf(object(), uilayout::scaleAt(object())); }

Vec2 RectTransform::position() const { return uilayout::pivotOf(*this, screenRect()); }

void RectTransform::setPosition(const Vec2& screenPixels) {
    if (const Canvas* c = getComponent<Canvas>(); c && c->isRootCanvas()) return;  // spans the screen
    const float scale = uilayout::scaleAt(object());
    const SceneObject* parent = object().parent();
    const Rect parentRect = parent ? uilayout::rectOf(*parent, scale) : uilayout::screen();
    // Undoes the layout: with the anchor reference at x 400 and a scale of 2, a target of 500
    // gives (500 - 400) / 2 = 50 canvas units.
    anchoredPosition = (screenPixels - uilayout::anchorReference(*this, parentRect)) / scale;
    transform().setPosition(Vec3{screenPixels.x, screenPixels.y, 0.0f});
}

RectTransform* RectTransform::parentRect() const {
    if (const Canvas* c = getComponent<Canvas>(); c && c->isRootCanvas()) return nullptr;
    const SceneObject* parent = object().parent();
    return parent ? parent->getComponent<RectTransform>() : nullptr;
}

}  // namespace engine
