#pragma once
// Lays out and draws the enabled canvases as a screen layer (under the immediate-mode GUI and
// the stats overlay), lowest sortingOrder first; inside a canvas, depth-first in object order.

#include <vector>

#include "engine/render/Batch2D.h"
#include "engine/scene/FrameSystem.h"

namespace engine {

class Canvas;
class Graphic;
class Runtime;

class CanvasSystem : public FrameSystem, public ScreenLayer {
public:
    explicit CanvasSystem(Runtime& runtime);
    ~CanvasSystem() override;
    static CanvasSystem* current();

    int screenOrder() const override { return 0; }
    void drawScreen(Batch2D& batch) override;
    /// Writes every element's transform position from its rectangle (the layout pass).
    void layout();
    /// The enabled canvases, highest sortingOrder first (for hit tests).
    std::vector<Canvas*> canvasesTopFirst() const;

    // Used by Canvas as it comes and goes.
    void addCanvas(Canvas& c);
    void removeCanvas(Canvas& c);

private:
    Runtime& runtime_;               ///< whose canvases
    std::vector<Canvas*> canvases_;  ///< enabled canvases
};

}  // namespace engine
