/*
 * Works out a canvas's scale from the screen size, finds the outermost canvas above it, and
 * registers it with the current CanvasSystem while enabled.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/ui/CanvasSystem.h"

namespace engine {

float Canvas::scaleFactor() const {
    if (referenceResolution.x > 0.0f && referenceResolution.y > 0.0f) {
        // A blend of the two ratios in log space: halfway gives their geometric mean.
        const float widthRatio = static_cast<float>(Screen::width()) / referenceResolution.x;
        const float heightRatio = static_cast<float>(Screen::height()) / referenceResolution.y;
        const float match = mathf::clamp01(matchWidthOrHeight);
        // With ratios 2 and 0.5 and a match of 0.5, this gives 1.414 * 0.707 = 1, where a plain
        // average would give 1.25.
        return std::pow(widthRatio, 1.0f - match) * std::pow(heightRatio, match);
    }
    return constantScale > 0.0f ? constantScale : 1.0f;
}

const Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (const SceneObject* o = object().parent(); o; o = o->parent()) {
        // The walk goes on to the top, so the outermost canvas wins; without one above, the result
        // is this canvas.
        if (const Canvas* c = o->getComponent<Canvas>()) root = c;
    }
    return root;
}

Canvas* Canvas::rootCanvas() { return const_cast<Canvas*>(static_cast<const Canvas&>(*this).rootCanvas()); }

void Canvas::enabled() {
    if (CanvasSystem* system = CanvasSystem::current()) system->addCanvas(*this);
}

void Canvas::disabled() {
    if (CanvasSystem* system = CanvasSystem::current()) system->removeCanvas(*this);
}

void Canvas::destroying() {
    if (CanvasSystem* system = CanvasSystem::current()) system->removeCanvas(*this);
}

}  // namespace engine
