#pragma once
// The immediate-mode GUI: each control draws and answers in the same call, made from a
// component's drawGui() hook (the GuiSystem runs that pass once a frame, after update and
// afterUpdate). Rectangles are pixels with the origin at the TOP left and y down, as GUI layouts
// are written; drawing converts them to the screen's bottom-left origin.
//
// A button is clicked in the frame a press that went down inside it is released inside it; the
// first button drawn that holds both points takes the click. Outside a pass controls draw
// nothing and report nothing.

#include <string_view>

#include "engine/render/Batch2D.h"
#include "engine/ui/GuiInput.h"
#include "engine/ui/GuiStyle.h"

namespace engine {

class Gui {
public:
    /// The default styles; a game may restyle them for every control at once.
    static GuiSkin& skin();
    /// Pixels per GUI point on this screen: 1 on a screen whose short side is 320 pixels or
    /// less, growing with it (2.25 at 1280x720, 3.375 at 1080x1920), so a control sized in points
    /// stays the same size to the eye on a dense phone screen.
    static float pixelsPerPoint();

    /// A push button with a centred label (lines split at '\n'); true in the frame it is clicked.
    static bool button(const Rect& rectTopLeftOrigin, std::string_view label, const GuiStyle& style = skin().button);
    /// Text from the top left of the rectangle, one line per '\n'.
    static void label(const Rect& rectTopLeftOrigin, std::string_view text, const GuiStyle& style = skin().label);
    /// A filled rectangle in the style's background colour.
    static void box(const Rect& rectTopLeftOrigin, const GuiStyle& style = skin().box);

    /// The same rectangle with the origin at the bottom left, for the current screen height.
    static Rect toScreen(const Rect& rectTopLeftOrigin);
    /// Whether a GUI pass is running.
    static bool inPass() { return current_ != nullptr; }

    /// Makes a batch and the pointer state the current GUI pass while it lives (the GuiSystem
    /// makes one a frame). Passes nest; the innermost is current.
    class Pass {
    public:
        Pass(Batch2D& batch, GuiInput& input);
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

    private:
        friend class Gui;
        Batch2D& batch_;  ///< what the controls draw into
        GuiInput& input_; ///< pointers of this frame
        Pass* outer_;     ///< the pass this one interrupts, or null
    };

private:
    /// The pass a control draws into; null (logged once) outside drawGui.
    static Pass* pass(const char* control);

    static inline Pass* current_ = nullptr;  ///< the running pass
};

}  // namespace engine
