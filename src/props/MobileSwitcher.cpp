#include "src/props/MobileSwitcher.h"

#include "engine/core/Screen.h"
#include "engine/ui/Gui.h"
#include "src/shared/Require.h"

namespace Tarvex::Runtime::DebugSystem {

void MobileSwitcher::drawGui() {
    if (!m_style) {
        m_style = engine::Gui::skin().button;
        m_style->fontSize = 8.0f;
        m_style->textColor = engine::Color::white();
    }
    // The 32 x 32 button and its 8-high text are in GUI points: on a dense screen the button
    // grows from its top-right corner (width - 32, 32) inwards, so its label can be read.
    const float k = engine::Gui::pixelsPerPoint();
    const float side = 32.0f * k;
    const engine::Rect rect{static_cast<float>(engine::Screen::width()) - 32.0f - side, 32.0f, side, side};
    engine::GuiStyle drawn = *m_style;
    drawn.fontSize = m_style->fontSize * k;
    if (engine::Gui::button(rect, "Toggle\nstats", drawn)) {
        engine::RenderStatsOverlay& overlay = Tarvex::require(m_srpProfiler.get(), "field \"m_srpProfiler\"");
        overlay.m_Enable = !overlay.m_Enable;
    }
}

}  // namespace Tarvex::Runtime::DebugSystem
