/*
 * Fills only the references left unset, once at creation, and then derives the sprite's place and
 * size from the camera's current values.
 */
#include "src/input/BackgroundController.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace Orbin::InputSystem {

void BackgroundController::created() {
    if (!renderer) renderer = getComponent<engine::SpriteRenderer>();
    if (!camera) camera = getComponentInParent<engine::Camera>();
    AdjustBackground();
}

void BackgroundController::AdjustBackground() {
    engine::Camera* view = camera.get();
    if (!view) {
        engine::log::error(displayName() + ": field \"camera\" is not set and no camera is on this object or above it; the background is not fitted");
        return;
    }
    transform().setLocalPosition({0.0f, 0.0f, view->farClipPlane - 1.0f});
    // Uses the depth just set, so the move must come first. With a far plane of 1000 and a 60
    // degree field of view, z is 999 and the height is 2 · tan(30°) · 999 ≈ 1153.5.
    const float height = 2.0f * std::tan(view->fieldOfView * 0.5f * engine::mathf::kDeg2Rad) * transform().localPosition().z;
    engine::SpriteRenderer* sprite = renderer.get();
    if (!sprite) {
        engine::log::error(displayName() + ": field \"renderer\" is not set and no sprite renderer is on this object; the background is not sized");
        return;
    }
    sprite->size = {view->aspect() * height, height};
}

}  // namespace Orbin::InputSystem
