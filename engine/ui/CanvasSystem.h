#pragma once
// Lays out and draws the enabled canvases as a screen layer (under the immediate-mode GUI and
// the stats overlay), lowest sortingOrder first; inside a canvas, depth-first in object order.
//
// Only root canvases are drawn as such; a canvas below another is part of its tree (switched
// off, it hides its subtree). Equal sortingOrders draw in the order the canvases were enabled.
// The layout pass runs as the layer draws (headless too, through the RenderSystem); with no
// RenderSystem at all it runs in the render slot, so positions stay current either way.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Batch2D.h"
#include "engine/scene/FrameSystem.h"
#include "engine/ui/UiNodeCache.h"

namespace engine {

class Canvas;
class Graphic;
class RenderSystem;
class Runtime;

class CanvasSystem : public FrameSystem, public ScreenLayer {
public:
    /// Registers itself with the runtime and the current RenderSystem, and takes up the canvases
    /// already enabled in the runtime's scenes.
    explicit CanvasSystem(Runtime& runtime);
    ~CanvasSystem() override;
    CanvasSystem(const CanvasSystem&) = delete;
    CanvasSystem& operator=(const CanvasSystem&) = delete;
    static CanvasSystem* current();

    int screenOrder() const override { return 0; }
    void drawScreen(Batch2D& batch) override;
    /// Follows the current RenderSystem; lays out when there is none.
    void render() override;
    /// Writes every element's transform position from its rectangle (the layout pass).
    void layout();
    /// The enabled root canvases, highest sortingOrder first (for hit tests).
    std::vector<Canvas*> canvasesTopFirst() const;
    /// The topmost raycast-target graphic under a screen point: canvases top first, and inside a
    /// canvas the graphic drawn last. Null when none is there.
    Graphic* raycast(const Vec2& screenPixels);

    // Used by Canvas as it comes and goes.
    void addCanvas(Canvas& c);
    void removeCanvas(Canvas& c);

private:
    /// The enabled root canvases, lowest sortingOrder first.
    void drawOrder(std::vector<Canvas*>& out) const;
    void pass(Batch2D* batch);
    void followRenderSystem();
    UiNodeCache& cacheOf(const Canvas& c);

    Runtime& runtime_;                    ///< whose canvases
    std::vector<Ref<Canvas>> canvases_;   ///< enabled canvases, in the order they were enabled
    std::unordered_map<std::int32_t, UiNodeCache> caches_;  ///< per root canvas, by instance id
    std::vector<Canvas*> order_;          ///< reused by each pass and hit test
    RenderSystem* layerOf_ = nullptr;     ///< the render system this layer is registered with
};

}  // namespace engine
