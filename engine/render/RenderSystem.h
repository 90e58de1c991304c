#pragma once
// Visibility and drawing, in the frame's render slot.
//
// Cameras: every enabled Camera whose CameraData says Base (or that has none) draws, in order of
// `depth`; after each base camera its stack of overlay cameras draws over it (depth cleared);
// an overlay whose CameraData says overScreen is culled there but drawn after the screen layers.
// Overlay cameras draw only through a base camera's stack. Every drawing camera culls the
// enabled renderers on the layers of its culling mask by their world bounds; a renderer seen by
// none becomes invisible.
// Visibility changes are sent as becameVisible() / becameInvisible() to the components on the
// renderer's own object, after the culling of every camera (so a renderer reads as invisible
// until the first render pass). A renderer that is disabled while visible reads as invisible at
// once and its object's components get becameInvisible() in the next render pass.
// Headless, the same culling runs and nothing is drawn. Screen layers (UI, immediate-mode GUI,
// stats) draw last, in screenOrder (equal orders in the order they were added); they are asked
// to draw headless too, so what they build stays the same with or without a device.
//
// Drawn poses: renderers are drawn and culled, and cameras draw and cull from, where the
// runtime's DrawnPoses put them this frame (between the last two physics steps for what the
// physics moves and for what rides it; at the transform for everything else). A skinned mesh is
// skinned on the device by a palette of its bones' drawn world matrices (worked out once a pass
// and shared by the cameras), and culled by its bones' boxes at those poses.
//
// Renderers, cameras and lights register themselves as they are enabled; the system also picks
// up those already enabled in the runtime's scenes when it is made.

#include <memory>
#include <vector>

#include "engine/math/Mat4.h"
#include "engine/render/Batch2D.h"
#include "engine/render/Bounds.h"
#include "engine/render/RenderStats.h"
#include "engine/scene/DrawnPoses.h"
#include "engine/scene/FrameSystem.h"

namespace engine {

class Atmosphere;
class Camera;
class GlDevice;
struct CameraPass;
class Light;
class Renderer;
class Runtime;
struct DrawList;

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

    // Used by Renderer, Camera and Light as they come and go.
    void addRenderer(Renderer& r);
    void removeRenderer(Renderer& r);
    void addCamera(Camera& c);
    void removeCamera(Camera& c);
    void addLight(Light& l);
    void removeLight(Light& l);
    void addAtmosphere(Atmosphere& a);
    void removeAtmosphere(Atmosphere& a);

    /// Culls the renderers for one camera and groups what it sees: the list render() hands the
    /// device for that camera. Valid until the next call or render pass; changes no visibility.
    const DrawList& buildDrawList(const Camera& camera);
    /// The local-to-world matrix a mesh or sprite renderer is drawn with this frame.
    Mat4 drawnWorldMatrix(const Renderer& renderer) const;
    /// The world bounds a renderer is culled by this frame (its bounds moved to the drawn pose;
    /// for a skinned mesh, the boxes of its bones at their drawn poses, from the palette of the
    /// last render pass or draw list built).
    Bounds drawnBounds(const Renderer& renderer) const;

private:
    struct State;

    /// Culls for one camera into the state's visible list and marks what it sees.
    void cull(const Camera& camera);
    /// A skinned mesh's drawn bounds, from this pass's palette; false for any other renderer.
    bool skinnedBox(const Renderer& renderer, Bounds& box) const;
    /// drawnBounds(), also giving the rigid correction it drew a non-skinned renderer with (else null).
    Bounds drawnBounds(const Renderer& renderer, const DrawnPoses& poses, const DrawnPoses::Correction*& drawn) const;
    /// Groups the state's visible list into `list`.
    void groupVisible(DrawList& list);
    /// What every draw of the camera shares: its view, the sun, and for a base camera the sky
    /// and fog (an overlay keeps its base camera's, shadows included).
    CameraPass cameraPass(const Camera& camera, bool base);
    /// The sun's depth map for a base camera, and its uniforms in `pass`; false (no shadows this
    /// frame) when shadows are off or nothing casts in the view.
    bool drawShadows(const Camera& camera, CameraPass& pass);
    /// A base camera clears to the sky and draws the sun's shadows; an overlay draws over it.
    void drawCamera(const Camera& camera, bool base);
    void collectBaseCameras();
    void sendVisibilityChanges();
    void drawScreenLayers();
    /// The overlays whose CameraData says overScreen, onto the picture over the screen layers.
    void drawOverScreen();

    Runtime& runtime_;                       ///< whose scenes are drawn
    GlDevice* device_;                       ///< null when headless
    std::vector<Renderer*> renderers_;       ///< enabled renderers
    std::vector<ScreenLayer*> screenLayers_; ///< drawn last
    RenderStats stats_;                      ///< of the last frame
    Batch2D batch_;                          ///< screen layers' quads
    std::unique_ptr<State> state_;           ///< cameras, lights and per-frame lists (RenderSystem.cpp)
};

}  // namespace engine
