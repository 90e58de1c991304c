#pragma once
// Quality switches of the renderer, as a data asset; one is the active one, read at the start of
// every render pass (so switching assets changes the next frame). With none set, the defaults
// below are in force.
//
// renderScale: the 3D view is drawn into a target of that fraction of the picture (0.1 to 1) and
// scaled up onto it, each of its pixels covering whole pixels of the picture; the screen layers
// (UI, GUI, stats) are drawn over it at full resolution. msaaSamples: samples per pixel of the 3D
// view, lowered to what the driver offers (one info line each time a request is lowered).
// shadows: whether the sun casts shadows (see Light).

#include <memory>

#include "engine/scene/DataAsset.h"
#include "engine/scene/Fields.h"

namespace engine {

class RenderPipelineSettings : public DataAsset {
public:
    float renderScale = 1.0f;  ///< fraction of the screen resolution drawn
    bool shadows = true;       ///< whether shadows are drawn
    int msaaSamples = 4;       ///< samples per pixel: 1 (none), 2, 4 or 8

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
