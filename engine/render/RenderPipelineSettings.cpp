/*
 * Keeps one shared settings object, made on first use and replaced by setActive().
 */
#include "engine/render/RenderPipelineSettings.h"

namespace engine {
namespace {

std::shared_ptr<RenderPipelineSettings>& activeSettings() {
    static std::shared_ptr<RenderPipelineSettings> settings = std::make_shared<RenderPipelineSettings>();
    return settings;
}

}  // namespace

const RenderPipelineSettings& RenderPipelineSettings::active() { return *activeSettings(); }

void RenderPipelineSettings::setActive(std::shared_ptr<RenderPipelineSettings> settings) {
    // Null puts fresh defaults in force, so the pointer active() dereferences is never null.
    activeSettings() = settings ? std::move(settings) : std::make_shared<RenderPipelineSettings>();
}

}  // namespace engine
