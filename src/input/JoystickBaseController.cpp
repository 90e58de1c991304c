/*
 * Places, shows and measures the ring graphic. Creation hides it, and started() works out the
 * radius from the root canvas scale and hands it to the main touch pad, so the InputManager
 * instance must exist by then. The radius is measured only there and reads 0 before.
 */
#include "src/input/JoystickBaseController.h"

#include "engine/ui/Canvas.h"
#include "src/input/InputManager.h"
#include "src/shared/Require.h"

namespace Pellmar::Runtime::InterfaceSystem {

using Orbin::InputSystem::InputManager;

engine::RectTransform& JoystickBaseController::rect() const {
    return Tarvex::require(rectTransform.get(), "field \"rectTransform\"");
}

engine::CanvasRenderer& JoystickBaseController::ringRenderer() const {
    return Tarvex::require(renderer.get(), "field \"renderer\"");
}

engine::Vec2 JoystickBaseController::Position() const { return rect().position(); }

engine::Vec2 JoystickBaseController::AnchoredPosition() const { return rect().anchoredPosition; }

void JoystickBaseController::Move(const engine::Vec2& position) { rect().setPosition(position); }

// Only the alpha changes, so the ring can still be moved while it is hidden.
void JoystickBaseController::Cull(bool cull) { ringRenderer().setAlpha(cull ? 0.0f : 1.0f); }

void JoystickBaseController::created() { Cull(true); }

void JoystickBaseController::started() {
    engine::RectTransform& ring = rect();
    engine::Canvas& canvas = Tarvex::require(ring.getComponentInParent<engine::Canvas>(), "a Canvas above the ring");
    engine::Canvas& root = Tarvex::require(canvas.rootCanvas(), "the root Canvas above the ring");
    // The scale factor turns canvas units into screen pixels: a height of 200 at scale 1.5 gives a
    // radius of 150.
    radius_ = root.scaleFactor() * ring.sizeDelta.y * 0.5f;
    sqrRadius_ = radius_ * radius_;
    InputManager& input = Tarvex::require(InputManager::Instance(), "InputManager");
    Tarvex::require(input.MainTouchPad(), "InputManager field \"mainTouchPad\"").SetRadius(radius_);
}

}  // namespace Pellmar::Runtime::InterfaceSystem
