#pragma once
// How immediate-mode GUI controls look. Styles are plain values: copy one from Gui::skin() and
// change what a control needs.

#include "engine/math/Color.h"

namespace engine {

struct GuiStyle {
    float fontSize = 22.0f;                               ///< text height in pixels
    Color textColor = Color::white();                     ///< label colour
    Color background{0.10f, 0.12f, 0.19f, 0.92f};         ///< box colour at rest (alpha 0: none); white text reads on it
    Color pressedBackground{0.27f, 0.34f, 0.52f, 0.96f};  ///< box colour while a finger holds it
};

/// The default style of each kind of control.
struct GuiSkin {
    GuiStyle button;                                          ///< Gui::button
    GuiStyle label{18.0f, Color::white(), Color::clear(), Color::clear()};  ///< Gui::label: text only
    GuiStyle box{18.0f, Color::white(), {0.0f, 0.0f, 0.0f, 0.5f}, {0.0f, 0.0f, 0.0f, 0.5f}};  ///< Gui::box
};

}  // namespace engine
