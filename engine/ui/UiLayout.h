#pragma once
// The rectangle maths the canvas system, the event system and RectTransform share, so that what
// is drawn, what is hit and what a RectTransform reports are the same rectangles.
//
// Rectangles are screen pixels (origin bottom left). A root canvas's object spans the whole
// screen; an element spans its anchors on its parent's rectangle plus sizeDelta × scale; an
// object without a RectTransform spans its parent's rectangle. The children of an object with an
// enabled HorizontalLayoutGroup are lined up left to right by it (their width and their vertical
// placement stay their own; anchoredPosition.x is ignored); inactive children take no place. An
// element whose own enabled group has fitWidth on is as wide as its row (each child that fits
// its row counted the same way; a stretched child counts its size delta alone), about its pivot.

#include "engine/math/Vec2.h"
#include "engine/render/Batch2D.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;
class HorizontalLayoutGroup;

namespace uilayout {

/// The whole screen in pixels.
Rect screen();
/// The rectangle of an element on a parent rectangle, by its anchors alone.
inline Rect anchored(const RectTransform& rt, const Rect& parent, float scale) {
    const float minX = parent.x + rt.anchorMin.x * parent.width;
    const float minY = parent.y + rt.anchorMin.y * parent.height;
    const float spanX = (rt.anchorMax.x - rt.anchorMin.x) * parent.width;
    const float spanY = (rt.anchorMax.y - rt.anchorMin.y) * parent.height;
    const float width = spanX + rt.sizeDelta.x * scale;
    const float height = spanY + rt.sizeDelta.y * scale;
    const float pivotX = minX + spanX * rt.pivot.x + rt.anchoredPosition.x * scale;
    const float pivotY = minY + spanY * rt.pivot.y + rt.anchoredPosition.y * scale;
    return Rect{pivotX - rt.pivot.x * width, pivotY - rt.pivot.y * height, width, height};
}

/// The rectangle of an element on a parent rectangle: by its anchors, its width fitted to its
/// row when its own layout group (`group`, or null) says so.
Rect placed(const SceneObject& object, const RectTransform& rt, const HorizontalLayoutGroup* group, const Rect& parent, float scale);
/// The width in pixels of the row of `object`'s children under `group`: both paddings, the
/// widths and the spacing between them.
float rowWidth(const SceneObject& object, const HorizontalLayoutGroup& group, float scale);

/// The point of the parent rectangle that anchoredPosition counts from.
Vec2 anchorReference(const RectTransform& rt, const Rect& parent);
/// The pivot of a rectangle laid out for `rt`.
Vec2 pivotOf(const RectTransform& rt, const Rect& rect);
/// Canvas units to pixels under the root canvas above `object` (1 without one).
float scaleAt(const SceneObject& object);
/// The rectangle of any object, laid out now (walks up its parents).
Rect rectOf(const SceneObject& object, float scale);

/// While a canvas pass draws, the scale of the canvas being drawn (0 outside a pass), so that a
/// graphic need not look for its canvas.
float passScale();
class PassScale {
public:
    explicit PassScale(float scale);
    ~PassScale();
    PassScale(const PassScale&) = delete;
    PassScale& operator=(const PassScale&) = delete;

private:
    float outer_;  ///< restored at the end
};

/// Lays out the children of one object. In a row (an enabled layout group) every child is
/// measured first, in order, then start() places the row; then next() gives each child's
/// rectangle, in the same order. Every child may be passed (an inactive or doomed one gets its
/// own rectangle and takes no place in a row).
class Children {
public:
    Children(const HorizontalLayoutGroup* group, const Rect& parentRect, float scale);
    bool isRow() const { return row_ != nullptr; }
    /// Adds a child's width to the row (`group`: the child's own layout group, or null).
    void measure(const SceneObject& child, const RectTransform* rt, const HorizontalLayoutGroup* group);
    /// Places the row once every child is measured.
    void start();
    /// The rectangle of the next child, whose RectTransform is `rt` (null for none) and whose
    /// own layout group is `group` (or null).
    Rect next(const SceneObject& child, const RectTransform* rt, const HorizontalLayoutGroup* group) {
        if (!rt) return parent_;
        Rect r = placed(child, *rt, group, parent_, scale_);
        if (row_ && takesPlace(child)) placeInRow(r);
        return r;
    }

private:
    static bool takesPlace(const SceneObject& child) { return child.activeSelf() && !child.isDoomed(); }
    void placeInRow(Rect& r);

    Rect parent_;                                ///< pixels
    float scale_;                                ///< canvas units to pixels
    const HorizontalLayoutGroup* row_ = nullptr; ///< lines the children up when set
    float total_ = 0.0f;                         ///< width of the measured children, spacing included
    int members_ = 0;                            ///< children measured into the row
    float cursor_ = 0.0f;                        ///< left edge of the next child in the row
};

}  // namespace uilayout
}  // namespace engine
