#pragma once
// Makes its render pipeline settings the active ones: when it is enabled, and when a tool
// validates it outside play (so a scene opened in a tool shows its own quality settings).

#include <memory>

#include "engine/render/RenderPipelineSettings.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace Tarvex::Runtime::DebugSystem {

class SceneRenderPipeline final : public engine::Component {
public:
    std::shared_ptr<engine::RenderPipelineSettings> renderPipelineAsset;  ///< the settings to activate

    static void describe(engine::Fields<SceneRenderPipeline>& f) {
        f.add("renderPipelineAsset", &SceneRenderPipeline::renderPipelineAsset);
    }

    /// Called by tools after they change or check the component; acts only outside play.
    void OnValidate();

private:
    void enabled() override;
};

}  // namespace Tarvex::Runtime::DebugSystem
