#pragma once
// An on/off switch: a click flips isOn and raises onValueChanged. The checkmark graphic is
// switched on while on and off while off.

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Toggle : public Component, public PointerClickHandler {
public:
    UiEvent<bool> onValueChanged;  ///< raised with the new state

    bool isOn = false;          ///< the state
    bool interactable = true;   ///< ignores clicks when false
    Ref<Graphic> checkmark;     ///< shown while on

    static void describe(Fields<Toggle>& f) {
        f.add("isOn", &Toggle::isOn);
        f.add("interactable", &Toggle::interactable);
        f.add("checkmark", &Toggle::checkmark);
    }

    /// Sets the state; a change shows or hides the checkmark and raises onValueChanged.
    void setIsOn(bool on);
    void pointerClick(PointerEventData& e) override;

protected:
    /// Shows the checkmark to match isOn as set in content.
    void enabled() override;

private:
    void showCheckmark();
};

}  // namespace engine
