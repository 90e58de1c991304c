/*
 * Turns pointer events and the interactable flag into a tint and a click event. The handlers
 * record the press in pressed_, and applyTint, also run on every update, brings the graphic into
 * line.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::pointerDown(PointerEventData&) {
    if (!interactable) return;
    pressed_ = true;
    applyTint();
}

void Button::pointerUp(PointerEventData&) {
    pressed_ = false;
    applyTint();
}

void Button::pointerClick(PointerEventData&) {
    if (!interactable) return;
    onClick.raise();
}

Color Button::currentTint() const {
    if (!interactable) return disabledColor;
    return pressed_ ? pressedColor : normalColor;
}

Graphic* Button::tinted() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return getComponent<Graphic>();
}

void Button::applyTint() {
    // Without this, a button made non-interactable while held would look pressed once interactable
    // again.
    if (!interactable) pressed_ = false;
    if (Graphic* g = tinted()) {
        const Color tint = currentTint();
        if (g->tint() != tint) g->setTint(tint);
    }
}

void Button::enabled() { applyTint(); }

void Button::disabled() {
    pressed_ = false;
    if (Graphic* g = tinted()) g->setTint(Color::white());
}

void Button::update() { applyTint(); }

}  // namespace engine
