// The stats toggle button in the top right corner, pressed through the runtime's pointer input.

#include <gtest/gtest.h>

#include "VisualTest.h"
#include "engine/core/Screen.h"
#include "engine/ui/Gui.h"
#include "engine/ui/GuiSystem.h"
#include "engine/ui/RenderStatsOverlay.h"
#include "src/props/MobileSwitcher.h"

namespace {

using Tarvex::Runtime::DebugSystem::MobileSwitcher;

class StatsToggle : public visualtest::VisualTest {
protected:
    StatsToggle() {
        engine::Screen::setSize(1280, 720);
        engine::SceneObject& o = inactiveObject("Debug");
        overlay = &o.addComponent<engine::RenderStatsOverlay>();
        switcher = &o.addComponent<MobileSwitcher>();
        switcher->m_srpProfiler.reset(overlay);
        o.setActive(true);
        frame();
    }

    /// A tap at a pixel (origin bottom left): down in one frame, up in the next.
    void tap(const engine::Vec2& at) {
        runtime.queuePointer({engine::PointerEvent::Type::down, 0, at});
        frame();
        runtime.queuePointer({engine::PointerEvent::Type::up, 0, at});
        frame();
    }

    // The button is 32 × 32 GUI points with its top-right corner at (width − 32, 32) from the top
    // left; a 1280 × 720 screen has 2.25 pixels a point, so it is 72 pixels a side and its centre
    // is (1212, 720 − 68) from the bottom left.
    static constexpr engine::Vec2 kButton{1212, 652};

    engine::GuiSystem gui{runtime};                 ///< runs drawGui() once a frame, headless
    engine::RenderStatsOverlay* overlay = nullptr;  ///< what the button switches
    MobileSwitcher* switcher = nullptr;
};

TEST_F(StatsToggle, EachPressOfTheButtonFlipsTheOverlay) {
    ASSERT_FALSE(overlay->m_Enable);
    tap(kButton);
    EXPECT_TRUE(overlay->m_Enable);
    tap(kButton);
    EXPECT_FALSE(overlay->m_Enable);
    tap({kButton.x - 40, kButton.y});
    tap({kButton.x, kButton.y + 40});
    EXPECT_EQ(engine::Gui::pixelsPerPoint(), 2.25f);
    EXPECT_FALSE(overlay->m_Enable) << "presses beside the button do nothing";
}

TEST_F(StatsToggle, TheButtonStyleIsTheSkinsWithSmallWhiteText) {
    ASSERT_TRUE(switcher->m_style.has_value());
    EXPECT_EQ(switcher->m_style->fontSize, 8.0f);
    EXPECT_EQ(switcher->m_style->textColor, engine::Color::white());
    EXPECT_EQ(switcher->m_style->background, engine::Gui::skin().button.background);
}

TEST_F(StatsToggle, APressWithoutAnOverlayIsAnErrorNamingTheField) {
    switcher->m_srpProfiler.reset();
    tap(kButton);
    EXPECT_TRUE(log.contains("field \"m_srpProfiler\"", engine::log::Level::error));
    EXPECT_FALSE(overlay->m_Enable);
}

}  // namespace
