#pragma once
// Visibility and drawing, in the frame's render slot.
//
// Cameras: every enabled Camera whose CameraData says Base (or that has none) draws, in order of
// `depth`; after each base camera its stack of overlay cameras draws over it (depth cleared).
// Overlay cameras draw only through a base camera's stack. Every drawing camera culls the
// enabled renderers by their world bounds; a renderer seen by none becomes invisible.
// Visibility changes are sent as becameVisible() / becameInvisible() to the components on the
// renderer's own object. Headless, the same culling runs and nothing is drawn. Screen layers
// (UI, immediate-mode GUI, stats) draw last, in screenOrder.

#include <memory>
#include <vector>

#include "engine/render/Batch2D.h"
#include "engine/render/RenderStats.h"
#include "engine/scene/FrameSystem.h"

namespace engine {

class Camera;
class GlDevice;
class Renderer;
class Runtime;

class RenderSystem : public FrameSystem {
public:
    /// Registers itself with the runtime; without a device it only computes visibility.
    explicit RenderSystem(Runtime& runtime, GlDevice* device = nullptr);
    ~RenderSystem() override;

    /// The render system of the running engine, or null.
    static RenderSystem* current();

    void render() override;

    void addScreenLayer(ScreenLayer& layer);
    void removeScreenLayer(ScreenLayer& layer);
    const RenderStats& stats() const { return stats_; }
    RenderStats& stats() { return stats_; }
    GlDevice* device() const { return device_; }

    // Used by Renderer and Camera as they come and go.
    void addRenderer(Renderer& r);
    void removeRenderer(Renderer& r);

private:
    Runtime& runtime_;                       ///< whose scenes are drawn
    GlDevice* device_;                       ///< null when headless
    std::vector<Renderer*> renderers_;       ///< enabled renderers
    std::vector<ScreenLayer*> screenLayers_; ///< drawn last
    RenderStats stats_;                      ///< of the last frame
    Batch2D batch_;                          ///< screen layers' quads
};

}  // namespace engine
