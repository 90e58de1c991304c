#include "engine/ui/RenderStatsOverlay.h"

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/core/Text.h"
#include "engine/render/Font.h"
#include "engine/render/RenderSystem.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
constexpr float kTextHeight = 18.0f;  // pixels
constexpr float kMargin = 8.0f;       // pixels from the screen's corner
constexpr float kPadding = 6.0f;      // pixels around the text
}  // namespace

std::string RenderStatsOverlay::statsText(const RenderStats& stats) {
    // Headless runs have no backend to time the frame: the frame's real delta stands in.
    const double ms = stats.frameMs > 0.0 ? stats.frameMs : Time::current().unscaledDeltaTime() * 1000.0;
    const long fps = ms > 0.0 ? std::lround(1000.0 / ms) : 0;
    return text::formatFloat(static_cast<float>(std::round(ms * 10.0) / 10.0)) + " ms  " + std::to_string(fps) +
           " fps\ndraw calls " + std::to_string(stats.drawCalls) + "\ntriangles " + std::to_string(stats.triangles);
}

void RenderStatsOverlay::drawScreen(Batch2D& batch) {
    if (!m_Enable || !isActiveAndEnabled()) return;
    const std::shared_ptr<Font> font = Font::defaultFont();
    if (!font) return;
    const std::string lines = statsText(shown_);
    const Vec2 size = font->measure(lines, kTextHeight);
    const float top = static_cast<float>(Screen::height()) - kMargin;
    batch.addQuad(Rect{kMargin, top - size.y - 2 * kPadding, size.x + 2 * kPadding, size.y + 2 * kPadding},
                  Color{0.0f, 0.0f, 0.0f, 0.55f});
    // DejaVu's ascent is about 0.78 of the text height: the first baseline sits that far below the box top.
    const float firstBaseline = top - kPadding - kTextHeight * 0.78f;
    batch.addText(*font, lines, Vec2{kMargin + kPadding, firstBaseline}, kTextHeight, Color::white());
}

void RenderStatsOverlay::attach() {
    // Adding is idempotent, and a new render system may sit at a gone one's address.
    layerOf_ = RenderSystem::current();
    if (layerOf_) layerOf_->addScreenLayer(*this);
}

void RenderStatsOverlay::detach() {
    if (layerOf_ && RenderSystem::current() == layerOf_) layerOf_->removeScreenLayer(*this);
    layerOf_ = nullptr;
}

void RenderStatsOverlay::enabled() { attach(); }

// A render system made after this component came to life is picked up here.
void RenderStatsOverlay::update() { attach(); }

void RenderStatsOverlay::afterUpdate() {
    if (const RenderSystem* rs = RenderSystem::current()) shown_ = rs->stats();
}

void RenderStatsOverlay::disabled() { detach(); }

void RenderStatsOverlay::destroying() { detach(); }

}  // namespace engine
