/*
 * Draws controls and tests them against the pointers in a single call, keeping no state per
 * control. A control fetches the current Pass, flips its rectangle to the bottom-left origin that
 * the batch and the pointers share, fills the background and then adds any text on top. The static
 * current_ links the calls to the batch and input of the innermost Pass, so a Pass must be alive
 * around them.
 */
#include "engine/ui/Gui.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/Font.h"

namespace engine {
namespace {

/// Lines of text inside a screen rectangle: centred both ways, or from the top left.
void drawText(Batch2D& batch, const Rect& screen, std::string_view text, const GuiStyle& style, bool centred) {
    if (text.empty() || style.fontSize <= 0.0f) return;
    const std::shared_ptr<Font> font = Font::defaultFont();
    if (!font) return;  // reported once by Font::defaultFont
    const float height = Font::drawnHeight(style.fontSize);
    const Font::Face& face = font->face(height);
    // The face may be rasterised at another pixel height than the one asked for, so its metrics
    // are scaled to the drawn height.
    const float scale = height / face.pixelHeight;
    const float lineStep = face.lineHeight * scale;
    // The caps of each line sit in the middle of its line box.
    const Font::Glyph* capital = face.glyph('H');
    const float capHeight = capital ? capital->y1 * scale : height * 0.7f;
    const auto lines = static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1);

    const float top = screen.y + screen.height;
    // Two centred lines with a step of 20 and caps of 14 start at middle + 10 - 7 = +3 and end at
    // -17, so the caps span +17 to -17 about the middle.
    float baseline = centred ? screen.y + screen.height * 0.5f + (lines - 1.0f) * lineStep * 0.5f - capHeight * 0.5f
                             : top - (lineStep + capHeight) * 0.5f;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        // Text ending in '\n' yields a last empty line here, which matches the count of newlines
        // plus one used for centring.
        const std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        float x = screen.x;
        if (centred) x += (screen.width - font->measure(line, style.fontSize).x) * 0.5f;
        batch.addText(*font, line, Vec2{x, baseline}, style.fontSize, style.textColor);
        if (end == std::string_view::npos) break;
        start = end + 1;
        baseline -= lineStep;
    }
}

void fill(Batch2D& batch, const Rect& screen, const Color& color) {
    if (color.a > 0.0f) batch.addQuad(screen, color);
}

}  // namespace

GuiSkin& Gui::skin() {
    static GuiSkin skin;
    return skin;
}

float Gui::pixelsPerPoint() {
    const int shortSide = std::min(Screen::width(), Screen::height());
    return std::max(1.0f, static_cast<float>(shortSide) / 320.0f);
}

Gui::Pass::Pass(Batch2D& batch, GuiInput& input) : batch_(batch), input_(input), outer_(Gui::current_) { Gui::current_ = this; }

// Restores the interrupted pass, so nested passes must end in the reverse order of their creation.
Gui::Pass::~Pass() { Gui::current_ = outer_; }

Gui::Pass* Gui::pass(const char* control) {
    if (!current_) {
        static bool told = false;
        if (!told) {
            told = true;
            log::warning(std::string("Gui::") + control + " was called outside drawGui(): nothing is drawn");
        }
    }
    return current_;
}

Rect Gui::toScreen(const Rect& r) {
    // On a screen 720 high, y 10 and height 40 give 720 - 10 - 40 = 670, the bottom edge measured
    // from below.
    return Rect{r.x, static_cast<float>(Screen::height()) - r.y - r.height, r.width, r.height};
}

bool Gui::button(const Rect& rectTopLeftOrigin, std::string_view label, const GuiStyle& style) {
    Pass* p = pass("button");
    if (!p) return false;
    const Rect screen = toScreen(rectTopLeftOrigin);

    bool clicked = false;
    for (GuiInput::Release& r : p->input_.releases()) {
        // Both points must be inside, so sliding onto or off the button before letting go is no
        // click. Marking the release keeps a later overlapping button from answering it too.
        if (!r.taken && screen.contains(r.down) && screen.contains(r.up)) {
            r.taken = true;
            clicked = true;
            break;
        }
    }
    const auto& held = p->input_.held();
    const bool pressed = std::any_of(held.begin(), held.end(), [&](const GuiInput::Held& h) {
        return screen.contains(h.down) && screen.contains(h.position);
    });

    fill(p->batch_, screen, pressed ? style.pressedBackground : style.background);
    drawText(p->batch_, screen, label, style, true);
    return clicked;
}

void Gui::label(const Rect& rectTopLeftOrigin, std::string_view text, const GuiStyle& style) {
    Pass* p = pass("label");
    if (!p) return;
    const Rect screen = toScreen(rectTopLeftOrigin);
    fill(p->batch_, screen, style.background);
    drawText(p->batch_, screen, text, style, false);
}

void Gui::box(const Rect& rectTopLeftOrigin, const GuiStyle& style) {
    Pass* p = pass("box");
    if (!p) return;
    fill(p->batch_, toScreen(rectTopLeftOrigin), style.background);
}

}  // namespace engine
