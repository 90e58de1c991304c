#pragma once
// A screen-space overlay canvas: the root of a tree of UI elements (objects with a
// RectTransform). Switching the component off hides what it holds and stops it taking pointer
// hits; its object stays active. On an overlay canvas an element's world position is its screen
// position in pixels (origin bottom left).
//
// Scaling: with a reference resolution the scale factor is
//   (screen.w / ref.w)^(1 − match) · (screen.h / ref.h)^match
// (match 0 follows the width, 1 the height); without one it is constantScale.

#include "engine/math/Vec2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class Canvas : public Component {
public:
    int sortingOrder = 0;                ///< higher canvases draw over lower ones and take hits first
    Vec2 referenceResolution{0, 0};      ///< pixels the layout was made for; (0, 0): constantScale
    float matchWidthOrHeight = 0.5f;     ///< 0 follows the width, 1 the height
    float constantScale = 1.0f;          ///< scale factor without a reference resolution

    static void describe(Fields<Canvas>& f) {
        f.add("sortingOrder", &Canvas::sortingOrder);
        f.add("referenceResolution", &Canvas::referenceResolution);
        f.add("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
        f.add("constantScale", &Canvas::constantScale);
    }

    /// Canvas units to screen pixels, for the current screen size.
    float scaleFactor() const;
    /// The canvas above this object that has no canvas above it (this one when it is a root).
    Canvas* rootCanvas();
    const Canvas* rootCanvas() const;
    /// Whether no canvas sits above this one: its rectangle is the whole screen.
    bool isRootCanvas() const { return rootCanvas() == this; }

protected:
    // Registers with CanvasSystem::current() while enabled.
    void enabled() override;
    void disabled() override;
    void destroying() override;
};

}  // namespace engine
