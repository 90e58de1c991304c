/*
 * Clicks and code both go through setIsOn, which returns early on an unchanged value, so listeners
 * hear only real changes.
 */
#include "engine/ui/Toggle.h"

namespace engine {

void Toggle::setIsOn(bool on) {
    if (isOn == on) return;
    isOn = on;
    showCheckmark();
    onValueChanged.raise(isOn);
}

void Toggle::pointerClick(PointerEventData&) {
    if (!interactable) return;
    setIsOn(!isOn);
}

void Toggle::enabled() { showCheckmark(); }

void Toggle::showCheckmark() {
    if (Graphic* mark = checkmark.get()) mark->setEnabled(isOn);
}

}  // namespace engine
