#pragma once
// The statistics overlay: while m_Enable is on, the top left corner of the screen shows the last
// frame's time, frames per second, draw calls and triangles (RenderSystem::current()->stats()).
// It draws as a screen layer over everything else. The figures are taken in afterUpdate(), as
// the render pass that follows starts counting its own from zero.

#include <string>

#include "engine/render/Batch2D.h"
#include "engine/render/RenderStats.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class RenderSystem;

class RenderStatsOverlay : public Component, public ScreenLayer {
public:
    bool m_Enable = false;  ///< shows the overlay

    static void describe(Fields<RenderStatsOverlay>& f) { f.add("m_Enable", &RenderStatsOverlay::m_Enable); }

    /// The overlay's lines: "16.7 ms  60 fps", "draw calls 12", "triangles 3400".
    static std::string statsText(const RenderStats& stats);

    int screenOrder() const override { return 2000; }
    void drawScreen(Batch2D& batch) override;

protected:
    void enabled() override;
    void update() override;
    void afterUpdate() override;
    void disabled() override;
    void destroying() override;

private:
    void attach();
    void detach();

    RenderSystem* layerOf_ = nullptr;  ///< the render system this layer is registered with
    RenderStats shown_;                ///< the last whole frame's figures, taken before drawing starts
};

}  // namespace engine
