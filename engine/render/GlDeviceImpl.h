#pragma once
// What the GlDevice holds and how the RenderSystem draws through it (private to the renderer).
// Every call needs the device's context current.

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Vec3.h"
#include "engine/render/Batch2D.h"
#include "engine/render/DrawList.h"
#include "engine/render/DynamicGeometry.h"
#include "engine/render/GlDevice.h"
#include "engine/render/GlMeshCache.h"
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
    bool clearColor = true;                  ///< base cameras clear colour and depth, overlays depth only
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

    /// Frees device copies of what is gone and zeroes the counters.
    void beginFrame();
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
    /// The list's palette into the palette texture, bound on unit 1.
    void uploadPalette(const DrawList& list);
};

}  // namespace engine
