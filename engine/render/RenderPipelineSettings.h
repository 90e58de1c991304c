#pragma once
// Quality switches of the renderer, as a data asset; one is the active one.

#include <memory>

#include "engine/scene/DataAsset.h"
#include "engine/scene/Fields.h"

namespace engine {

class RenderPipelineSettings : public DataAsset {
public:
    float renderScale = 1.0f;  ///< fraction of the screen resolution drawn
    bool shadows = true;       ///< whether shadows are drawn
    int msaaSamples = 1;       ///< 1, 2, 4 or 8

    static void describe(Fields<RenderPipelineSettings>& f) {
        f.add("renderScale", &RenderPipelineSettings::renderScale);
        f.add("shadows", &RenderPipelineSettings::shadows);
        f.add("msaaSamples", &RenderPipelineSettings::msaaSamples);
    }

    /// The settings in force (defaults until something sets one).
    static const RenderPipelineSettings& active();
    static void setActive(std::shared_ptr<RenderPipelineSettings> settings);
};

}  // namespace engine
