/*
 * Turns the main touch pad's events into the knob's position and visibility. The down handler
 * stores the centre from which later drags are measured, so a down must come before its drags. The
 * limit on the knob's travel is read from the ring, which measures itself in its own started().
 */
#include "src/input/JoystickController.h"

#include <cmath>

#include "src/input/InputManager.h"
#include "src/input/TouchPad.h"
#include "src/shared/Require.h"

namespace Pellmar::Runtime::InterfaceSystem {

using Orbin::InputSystem::InputManager;
using Orbin::InputSystem::TouchPad;

engine::RectTransform& JoystickController::rect() const {
    return Tarvex::require(rectTransform.get(), "field \"rectTransform\"");
}

engine::CanvasRenderer& JoystickController::knobRenderer() const {
    return Tarvex::require(renderer.get(), "field \"renderer\"");
}

JoystickBaseController& JoystickController::ring() const {
    return Tarvex::require(joysticBase.get(), "field \"joysticBase\"");
}

void JoystickController::created() {
    knobRenderer().setAlpha(0.0f);
    rect().anchoredPosition = {0.0f, 0.0f};
}

// Resolves the three references before subscribing, so a missing one throws here and not in the
// middle of a touch.
void JoystickController::started() {
    (void)rect();
    (void)knobRenderer();
    (void)ring();
    InputManager& input = Tarvex::require(InputManager::Instance(), "InputManager");
    TouchPad& pad = Tarvex::require(input.MainTouchPad(), "InputManager field \"mainTouchPad\"");
    pad.onDown.subscribe(this, &JoystickController::DownHandler);
    pad.onDrag.subscribe(this, &JoystickController::DragHandler);
    pad.onUp.subscribe(this, &JoystickController::UpHandler);
    pad_ = &pad;
}

// Does nothing when pad_ is empty, as it is if started() never got as far as setting it.
void JoystickController::destroying() {
    if (TouchPad* pad = pad_.get()) {
        pad->onDown.unsubscribe(this, &JoystickController::DownHandler);
        pad->onDrag.unsubscribe(this, &JoystickController::DragHandler);
        pad->onUp.unsubscribe(this, &JoystickController::UpHandler);
    }
}

void JoystickController::DownHandler(engine::PointerEventData& e) {
    knobRenderer().setAlpha(1.0f);
    ring().Cull(false);
    joystickCenter = e.position;
    ring().Move(e.position);
    // Takes the position back from the ring, so knob and ring share one centre.
    rect().setPosition(ring().Position());
}

void JoystickController::DragHandler(engine::PointerEventData& e) {
    const engine::Vec2 offset = e.position - joystickCenter;
    engine::Vec2 knob = e.position;
    // Comparing squares avoids a square root on each drag. With a radius of 150 and an offset of
    // (300, 400), 250000 ≥ 22500, so the knob goes to the centre plus (90, 120); an offset of (30,
    // 40) leaves it under the finger.
    if (engine::lengthSquared(offset) >= ring().SqrRadius()) {
        // On or beyond the ring: the point of the ring in the finger's direction.
        const float angle = std::atan2(offset.y, offset.x);
        knob = joystickCenter + engine::Vec2{std::cos(angle), std::sin(angle)} * ring().Radius();
    }
    rect().setPosition(knob);
}

void JoystickController::UpHandler(engine::PointerEventData&) {
    knobRenderer().setAlpha(0.0f);
    ring().Cull(true);
}

}  // namespace Pellmar::Runtime::InterfaceSystem
