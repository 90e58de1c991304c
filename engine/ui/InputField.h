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
    /// Keyboard input while focused (from the event system); ignored while not focused.
    /// Control characters (line breaks included) are dropped: the field holds one line.
    void typeText(const std::string& utf8);
    /// Removes the last character (a whole UTF-8 sequence).
    void backspace();
    /// Ends a running edit: stops text input and raises onEndEdit; nothing when not focused.
    void endEdit();

protected:
    /// Shows the text.
    void enabled() override;
    /// Shows the text as set up in code; a missing textComponent is reported once here.
    void started() override;
    /// Ends a running edit.
    void disabled() override;

private:
    void showText();

    bool focused_ = false;  ///< receiving keyboard text
};

}  // namespace engine
