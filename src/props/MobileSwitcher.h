#pragma once
// A small on-screen button (top right, for phones without a keyboard) that switches the render
// statistics overlay on and off.

#include <optional>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/ui/GuiStyle.h"
#include "engine/ui/RenderStatsOverlay.h"

namespace Tarvex::Runtime::DebugSystem {

class MobileSwitcher final : public engine::Component {
public:
    engine::Ref<engine::RenderStatsOverlay> m_srpProfiler;  ///< the overlay switched
    std::optional<engine::GuiStyle> m_style;                ///< the button's look, made on first draw

    static void describe(engine::Fields<MobileSwitcher>& f) { f.add("m_srpProfiler", &MobileSwitcher::m_srpProfiler); }

private:
    void drawGui() override;
};

}  // namespace Tarvex::Runtime::DebugSystem
