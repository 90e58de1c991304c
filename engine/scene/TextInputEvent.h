#pragma once
// A piece of keyboard input for text entry: typed text, or one of the editing keys.

#include <string>

namespace engine {

struct TextInputEvent {
    std::string text;        ///< UTF-8 typed since the last event; may be empty
    bool backspace = false;  ///< Backspace was pressed
    bool submit = false;     ///< Return or keypad Enter was pressed
};

}  // namespace engine
