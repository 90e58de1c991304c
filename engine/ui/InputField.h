#pragma once
// A one-line text entry: a click focuses it and starts keyboard text input; typed text is
// appended, backspace removes the last character, Enter (or a click elsewhere) ends the edit and
// raises onEndEdit with the text.

#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class InputField : public Component, public PointerClickHandler {
public:
    UiEvent<const std::string&> onEndEdit;  ///< raised with the text when an edit ends

    std::string text;            ///< the field's text
    Ref<Text> textComponent;     ///< shows the text
    bool interactable = true;    ///< ignores clicks when false

    static void describe(Fields<InputField>& f) {
        f.add("text", &InputField::text);
        f.add("textComponent", &InputField::textComponent);
        f.add("interactable", &InputField::interactable);
    }

    bool isFocused() const { return focused_; }
    void pointerClick(PointerEventData& e) override;
    /// Keyboard input while focused (from the event system).
    void typeText(const std::string& utf8);
    void backspace();
    void endEdit();

private:
    bool focused_ = false;  ///< receiving keyboard text
};

}  // namespace engine
