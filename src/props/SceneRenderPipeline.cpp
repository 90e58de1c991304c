/*
 * Activates the component's settings from two entry points, one for enabling and one for tools.
 */
#include "src/props/SceneRenderPipeline.h"

#include "engine/core/Application.h"

namespace Tarvex::Runtime::DebugSystem {

void SceneRenderPipeline::enabled() { engine::RenderPipelineSettings::setActive(renderPipelineAsset); }

void SceneRenderPipeline::OnValidate() {
    // During play, validation leaves the active settings alone.
    if (!engine::Application::isPlaying()) engine::RenderPipelineSettings::setActive(renderPipelineAsset);
}

}  // namespace Tarvex::Runtime::DebugSystem
