/*
 * Edits a UTF-8 string between a click that takes focus and endEdit(), copying each change to the
 * text component. The focused_ flag gates typing, backspace and ending, so an edit raises
 * onEndEdit once.
 */
#include "engine/ui/InputField.h"

#include "engine/core/MissingReference.h"
#include "engine/core/TextInput.h"
#include "engine/ui/EventSystem.h"

namespace engine {

void InputField::pointerClick(PointerEventData&) {
    if (!interactable || focused_) return;
    if (EventSystem* events = EventSystem::current()) events->setFocusedField(this);
    focused_ = true;
    TextInput::setWanted(true);
}

void InputField::typeText(const std::string& utf8) {
    if (!focused_) return;
    for (const char ch : utf8) {
        // Without the cast, a signed char would make UTF-8 bytes above 0x7F negative and drop them
        // as control characters.
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F) continue;
        text.push_back(ch);
    }
    showText();
}

void InputField::backspace() {
    if (!focused_ || text.empty()) return;
    // Continuation bytes (10xxxxxx) belong to the character that starts before them.
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    // For "é" (C3 A9) the loop has removed A9, and this removes the lead byte C3.
    if (!text.empty()) text.pop_back();
    showText();
}

void InputField::endEdit() {
    if (!focused_) return;
    // Cleared before the event is raised, so a listener that calls endEdit() again returns at
    // once.
    focused_ = false;
    TextInput::setWanted(false);
    onEndEdit.raise(text);
}

void InputField::enabled() { showText(); }

void InputField::started() {
    if (!textComponent) throw MissingReference("field \"textComponent\" is not set: the field's text is not shown");
    showText();
}

void InputField::disabled() { endEdit(); }

void InputField::showText() {
    if (Text* shown = textComponent.get()) shown->setText(text);
}

}  // namespace engine
