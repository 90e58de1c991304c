/*
 * Turns anchors, pivots and canvas scale into pixel rectangles. rectOf climbs the parents to
 * answer for one object, while Children serves a caller going down the tree, one parent at a time;
 * both rest on placed, so they agree. A row takes two passes, measure and then next, because
 * centring needs the total width before the first child is placed.
 */
#include "engine/ui/UiLayout.h"

#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine::uilayout {
namespace {

float g_passScale = 0.0f;  // set by PassScale

}  // namespace

Rect screen() { return Rect{0.0f, 0.0f, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())}; }

Vec2 anchorReference(const RectTransform& rt, const Rect& parent) {
    const float minX = parent.x + rt.anchorMin.x * parent.width;
    const float minY = parent.y + rt.anchorMin.y * parent.height;
    const float maxX = parent.x + rt.anchorMax.x * parent.width;
    const float maxY = parent.y + rt.anchorMax.y * parent.height;
    return Vec2{minX + (maxX - minX) * rt.pivot.x, minY + (maxY - minY) * rt.pivot.y};
}

Vec2 pivotOf(const RectTransform& rt, const Rect& rect) {
    return Vec2{rect.x + rt.pivot.x * rect.width, rect.y + rt.pivot.y * rect.height};
}

float scaleAt(const SceneObject& object) {
    const Canvas* canvas = object.getComponentInParent<Canvas>();
    return canvas ? canvas->rootCanvas()->scaleFactor() : 1.0f;
}

// Recurses upwards until a root canvas or a parentless object, then lays out one level of siblings
// on each return.
Rect rectOf(const SceneObject& object, float scale) {
    if (const Canvas* c = object.getComponent<Canvas>(); c && c->isRootCanvas()) return screen();
    const SceneObject* parent = object.parent();
    const Rect parentRect = parent ? rectOf(*parent, scale) : screen();
    if (!parent) {
        const RectTransform* rt = object.getComponent<RectTransform>();
        return rt ? placed(object, *rt, object.getComponent<HorizontalLayoutGroup>(), parentRect, scale) : parentRect;
    }
    Children row(parent->getComponent<HorizontalLayoutGroup>(), parentRect, scale);
    if (row.isRow()) {
        for (const auto& child : parent->children()) {
            row.measure(*child, child->getComponent<RectTransform>(), child->getComponent<HorizontalLayoutGroup>());
        }
        row.start();
    }
    // Earlier siblings must go through next as well, since each one in a row moves the cursor that
    // the following child starts from.
    for (const auto& child : parent->children()) {
        const Rect r = row.next(*child, child->getComponent<RectTransform>(), child->getComponent<HorizontalLayoutGroup>());
        if (child.get() == &object) return r;
    }
    return parentRect;  // not among its parent's children: cannot happen in a built tree
}

Rect placed(const SceneObject& object, const RectTransform& rt, const HorizontalLayoutGroup* group, const Rect& parent, float scale) {
    Rect r = anchored(rt, parent, scale);
    if (!group || !group->isEnabled() || !group->fitWidth) return r;
    // The pivot stays put while the width changes: with x 100, width 200 and pivot 0.5 it lies at
    // 200, so a row 300 wide starts at x 50.
    const float pivotX = r.x + rt.pivot.x * r.width;
    r.width = rowWidth(object, *group, scale);
    r.x = pivotX - rt.pivot.x * r.width;
    return r;
}

// With padding 10, spacing 5, scale 2 and two children 100 wide this gives 40 + 200 + 10 + 200 =
// 450 pixels. Without members only the paddings remain.
float rowWidth(const SceneObject& object, const HorizontalLayoutGroup& group, float scale) {
    float width = 2.0f * group.padding * scale;
    int members = 0;
    for (const auto& child : object.children()) {
        const RectTransform* rt = child->getComponent<RectTransform>();
        if (!rt || !child->activeSelf() || child->isDoomed()) continue;
        if (members++ > 0) width += group.spacing * scale;
        const HorizontalLayoutGroup* own = child->getComponent<HorizontalLayoutGroup>();
        // The anchors' span is left out because it would depend on the parent width being computed
        // here.
        width += own && own->isEnabled() && own->fitWidth ? rowWidth(*child, *own, scale) : rt->sizeDelta.x * scale;
    }
    return width;
}

float passScale() { return g_passScale; }

// Remembers the scale in force, so a pass nested in another hands the outer value back when it
// ends.
PassScale::PassScale(float scale) : outer_(g_passScale) { g_passScale = scale; }

PassScale::~PassScale() { g_passScale = outer_; }

// A null or disabled group leaves row_ unset; measure and start then do nothing, and next returns
// each child's own rectangle.
Children::Children(const HorizontalLayoutGroup* group, const Rect& parentRect, float scale) : parent_(parentRect), scale_(scale) {
    if (group && group->isEnabled()) row_ = group;
}

void Children::measure(const SceneObject& child, const RectTransform* rt, const HorizontalLayoutGroup* group) {
    if (!row_ || !rt || !takesPlace(child)) return;
    if (members_ > 0) total_ += row_->spacing * scale_;
    total_ += placed(child, *rt, group, parent_, scale_).width;
    ++members_;
}

void Children::start() {
    if (!row_) return;
    const float padding = row_->padding * scale_;
    cursor_ = parent_.x + padding;
    if (row_->centered) cursor_ += (parent_.width - padding - total_) * 0.5f;
}

void Children::placeInRow(Rect& r) {
    r.x = cursor_;
    cursor_ += r.width + row_->spacing * scale_;
}

}  // namespace engine::uilayout
