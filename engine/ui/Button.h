#pragma once
// A button: a click (press and release inside it) raises onClick, unless it is not
// interactable. Tints its target graphic for normal, pressed and disabled (through the graphic's
// tint, so the graphic's own colour is kept); switched off, it leaves the graphic untinted.

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Button : public Component, public PointerDownHandler, public PointerUpHandler, public PointerClickHandler {
public:
    /// Raised on each click of an interactable button.
    UiEvent<> onClick;

    bool interactable = true;                      ///< a non-interactable button ignores presses
    Ref<Graphic> targetGraphic;                    ///< tinted; the graphic on the same object when unset
    Color normalColor = Color::white();            ///< tint at rest
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};    ///< tint while held
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};///< tint when not interactable

    static void describe(Fields<Button>& f) {
        f.add("interactable", &Button::interactable);
        f.add("targetGraphic", &Button::targetGraphic);
        f.add("normalColor", &Button::normalColor);
        f.add("pressedColor", &Button::pressedColor);
        f.add("disabledColor", &Button::disabledColor);
    }

    void pointerDown(PointerEventData& e) override;
    void pointerUp(PointerEventData& e) override;
    void pointerClick(PointerEventData& e) override;
    /// The tint the target graphic is drawn with now.
    Color currentTint() const;
    /// The graphic it tints: targetGraphic, or the graphic on its own object; null for none.
    Graphic* tinted() const;

protected:
    void enabled() override;
    void disabled() override;
    /// Follows changes of interactable made by game code.
    void update() override;

private:
    void applyTint();

    bool pressed_ = false;  ///< a press is held on it
};

}  // namespace engine
