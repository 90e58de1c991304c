#include "engine/render/RenderTypes.h"

#include "engine/render/CameraData.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void registerRenderTypes() {
    auto& r = ComponentRegistry::instance();
    r.addComponent<Camera>("Camera");
    r.addComponent<CameraData>("CameraData");
}

}  // namespace engine
