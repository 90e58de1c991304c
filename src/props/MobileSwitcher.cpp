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
    const engine::Rect rect{static_cast<float>(engine::Screen::width() - 64), 32.0f, 32.0f, 32.0f};
    if (engine::Gui::button(rect, "Toggle\nstats", *m_style)) {
        engine::RenderStatsOverlay& overlay = Tarvex::require(m_srpProfiler.get(), "field \"m_srpProfiler\"");
        overlay.m_Enable = !overlay.m_Enable;
    }
}

}  // namespace Tarvex::Runtime::DebugSystem
