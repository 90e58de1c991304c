#pragma once
// What the GlDevice holds and how the RenderSystem draws through it (private to the renderer).
// Every call needs the device's context current.

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"
#include "engine/render/Batch2D.h"
#include "engine/render/DrawList.h"
#include "engine/render/DynamicGeometry.h"
#include "engine/render/GlDevice.h"
#include "engine/render/GlMeshCache.h"
#include "engine/render/GlSceneTarget.h"
#include "engine/render/GlShaders.h"
#include "engine/render/GlTextureCache.h"

namespace engine {

/// What every draw of one camera shares.
struct CameraPass {
    Mat4 viewProjection;                     ///< world to clip space
    Vec3 cameraPosition;                     ///< for specular highlights
    Vec3 lightDirection{0, -1, 0};           ///< the way the light travels (unit)
    Color lightColor{0, 0, 0, 1};            ///< colour times intensity (black: no light)
    Color ambient{0.35f, 0.37f, 0.42f, 1};   ///< added to every lit surface
    bool drawSky = true;                     ///< base cameras: the sky behind everything (every pass clears depth)
    Color horizonColor{0.8f, 0.88f, 0.96f, 1};  ///< the sky at the horizon, and the fog's colour
    Color zenithColor{0.3f, 0.55f, 0.9f, 1};    ///< the sky straight up
    Vec3 fog{0, 0, 0};                       ///< linear scale, linear offset, exponential density (base 2), per metre
    bool shadows = false;                    ///< the sun's depth map holds this camera's shadows
    Mat4 shadowMatrix;                       ///< world to the map's texture space
    float shadowStrength = 0;                ///< 0..1
    float shadowNormalOffset = 0;            ///< metres along the normal the map is read at
    float shadowFadeStart = 0;               ///< metres from the camera
    float shadowFadeLength = 1;              ///< metres over which shadows fade out
};

/// How the sun's depth map is drawn.
struct ShadowPass {
    Mat4 viewProjection;  ///< world to the map's clip space
    int resolution = 1024;  ///< texels a side
    float bias = 1;       ///< slope-scaled depth bias (Light::shadowBias)
};

struct GlDevice::Impl {
    GlShaders shaders;          ///< the programs
    GlMeshCache meshes;         ///< device copies of meshes
    GlTextureCache textures;    ///< device copies of textures
    unsigned instanceBuffer = 0;  ///< per-instance model matrices and tints, refilled per camera
    unsigned paletteTexture = 0;  ///< skinning matrices (RGBA32F, three texels each), refilled per camera
    int paletteRows = 0;          ///< rows the palette texture has room for
    std::vector<float> paletteScratch;  ///< texels while uploading
    unsigned dynamicVao = 0;      ///< particles and trails
    unsigned dynamicVertices = 0; ///< streamed DynamicVertex data
    unsigned dynamicIndices = 0;  ///< streamed triangles
    unsigned screenVao = 0;       ///< screen layers
    unsigned screenVertices = 0;  ///< streamed Batch2D vertices
    unsigned screenIndices = 0;   ///< streamed Batch2D triangles
    int width = 1280;             ///< drawable pixels
    int height = 720;             ///< drawable pixels
    bool softwareRaster = false;  ///< Mesa's llvmpipe or softpipe: draws flushed in runs (GlDevice.cpp)
    int drawCalls = 0;            ///< since beginFrame
    int triangles = 0;            ///< since beginFrame
    CameraPass pass;              ///< of the camera being drawn
    GlSceneTarget sceneTarget;    ///< where the 3D view is drawn this frame
    int viewWidth = 1280;         ///< pixels the cameras draw on: the 3D view's, or the picture's over the screen
    int viewHeight = 720;         ///< pixels the cameras draw on
    unsigned shadowTexture = 0;   ///< the sun's depth map of the frame: the still casters' and the moving ones over them
    unsigned shadowFramebuffer = 0;  ///< draws into it
    unsigned stillShadowTexture = 0;   ///< the still casters' map, kept between frames
    unsigned stillShadowFramebuffer = 0;  ///< draws into it
    unsigned sunMap = 0;          ///< which of the two the lit programs read this frame
    int shadowSize = 0;           ///< texels a side both were made with
    std::uint64_t stillShadowsDrawn = 0;  ///< times the kept map was drawn or lost (ShadowMapRecord)
    unsigned skyVao = 0;          ///< no attributes: the sky's corners come from the vertex index

    /// Frees device copies of what is gone, zeroes the counters, and binds the 3D view's target
    /// for the render scale and samples given.
    void beginFrame(float renderScale, int msaaSamples);
    /// The sun's depth map in two layers (RenderSystem::drawShadows): the casters that stand still
    /// into the kept map, drawn again only when one of them moved, the fit changed or the map was
    /// lost; then the moving ones over a copy of it into the frame's map (none moving: the lit
    /// programs read the kept map itself). Opaque mesh groups cast; the rest is left out.
    /// drawMovingShadows binds the 3D view's target again.
    void drawStillShadows(const DrawList& casters, const ShadowPass& shadowPass);
    void drawMovingShadows(const DrawList& casters, const ShadowPass& shadowPass);
    /// The 3D view onto the picture (resolved and scaled up); the screen layers follow.
    void finishScene();
    /// After the screen layers: the cameras that follow draw straight onto the picture, at its
    /// size, over what it holds (their beginCamera clears its depth).
    void beginOverScreen();
    /// Viewport, clears and the per-camera uniforms.
    void beginCamera(const CameraPass& cameraPass);
    /// Clears the whole picture (a frame without a base camera).
    void clearScreen();
    /// Every group of the list, one instanced draw call each.
    void drawGroups(const DrawList& list);
    /// Geometry made this frame, over the depth of what was drawn, blended.
    void drawDynamic(const DynamicGeometry& geometry);
    /// Screen-space quads in command order, over everything.
    void drawScreen(const Batch2D& batch);

    void create(bool desktop);
    void release();

private:
    void useBlend(bool blended, bool additive = false);
    /// Both maps at `size` texels a side (what the kept one held is lost when it changes).
    void sizeShadowMaps(int size);
    /// Casters into the bound depth map.
    void drawCasters(const DrawList& casters, const ShadowPass& shadowPass);
    /// The list's palette into the palette texture, bound on unit 1.
    void uploadPalette(const DrawList& list);
    /// The list's instances into the instance buffer.
    void uploadInstances(const DrawList& list);
    /// The sky behind what is drawn so far (depth test at the far plane).
    void drawSky();
    /// One group's copies, in runs on a software rasteriser.
    void drawInstances(const DrawGroup& g, const GlMesh& mesh, const GlMesh::Range& range);
};

}  // namespace engine
