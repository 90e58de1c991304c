#include "engine/ui/UiTypes.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RenderStatsOverlay.h"

namespace engine {

void registerUiTypes() {
    auto& r = ComponentRegistry::instance();
    r.addComponent<Canvas>("Canvas");
    r.addComponent<RenderStatsOverlay>("RenderStatsOverlay");
}

}  // namespace engine
