#pragma once
// The immediate-mode GUI's frame slot: it takes the pointer events in the input phase and, once
// a frame, calls drawGui() on every live component (loaded scenes in order, then the kept scene;
// each depth first, in component order) inside a Gui::Pass.
//
// The pass runs in the render slot, or earlier in the same frame when the RenderSystem asks this
// layer to draw first; either way it runs once a frame (once per input phase: a drawing between
// frames shows the last pass again), headless too, so buttons answer without a window. What it
// drew goes to the screen as a ScreenLayer of the current RenderSystem.

#include <cstdint>
#include <vector>

#include "engine/core/Tracked.h"
#include "engine/render/Batch2D.h"
#include "engine/scene/FrameSystem.h"
#include "engine/ui/GuiInput.h"

namespace engine {

class RenderSystem;
class Runtime;
class SceneObject;

class GuiSystem : public FrameSystem, public ScreenLayer {
public:
    /// Registers itself with the runtime (and the current RenderSystem, when there is one).
    explicit GuiSystem(Runtime& runtime);
    ~GuiSystem() override;
    GuiSystem(const GuiSystem&) = delete;
    GuiSystem& operator=(const GuiSystem&) = delete;

    void processInput(const std::vector<PointerEvent>& events) override;
    void render() override;

    /// Over the world and the canvases, under the stats overlay.
    int screenOrder() const override { return 1000; }
    void drawScreen(Batch2D& batch) override;

    /// What this frame's pass drew (pixels, origin bottom left).
    const Batch2D& batch() const { return batch_; }
    const GuiInput& input() const { return input_; }

private:
    void runPassOnce();
    void collect(const SceneObject& object);
    void followRenderSystem();

    Runtime& runtime_;                     ///< whose scenes are drawn
    GuiInput input_;                       ///< pointers as of this frame's input phase
    Batch2D batch_;                        ///< this frame's controls
    std::vector<Liveness> order_;          ///< components of the pass, reused
    RenderSystem* layerOf_ = nullptr;      ///< the render system this layer is registered with
    std::int64_t inputFrames_ = 0;         ///< input phases seen (one a frame)
    std::int64_t passedAt_ = -1;           ///< inputFrames_ at the last pass
};

}  // namespace engine
