#pragma once
// Whether the game wants keyboard text now (a text field is being edited). The window backend
// reads it each frame and turns the platform's text input on or off with it (on phones, that
// shows and hides the on-screen keyboard).

namespace engine {

class TextInput {
public:
    static void setWanted(bool wanted) { wanted_ = wanted; }
    static bool wanted() { return wanted_; }

private:
    static inline bool wanted_ = false;  ///< a focused field is taking text
};

}  // namespace engine
