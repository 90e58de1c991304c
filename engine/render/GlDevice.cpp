/*
 * Draws frames with OpenGL: shadow maps, the cameras' instanced groups, per-frame geometry and 2D
 * batches. beginFrame chooses the scene target and view size; the shadow passes then fill the
 * depth maps and name the one to sample in sunMap; beginCamera stores the pass and feeds it to the
 * programs, after which drawGroups and drawDynamic can run. drawScreen works at output size and
 * needs no camera. All lists share one instance buffer and one palette texture, so a list must be
 * drawn before the next is uploaded. The GL context must be current throughout, in the destructor
 * too.
 */
#include "engine/render/GlDevice.h"

#include <algorithm>
#include <cstddef>
#include <epoxy/gl.h>
#include <stdexcept>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/render/GlDeviceImpl.h"

namespace engine {
namespace {

constexpr Color kClearColor{0.11f, 0.13f, 0.17f, 1.0f};  ///< dark blue-grey: a frame without a camera
constexpr std::uint32_t kFlushTriangles = 8192;  ///< a software rasteriser's run of triangles between flushes

// With a buffer bound, GL reads these pointer arguments as byte offsets into it.
const void* byteOffset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

/// Free memory at the top of the C heap kept rather than given back to the system.
constexpr int kHeapKeep = 64 << 20;

/// Mesa's software rasteriser allocates tens of megabytes a frame for a crowd (shaded vertices,
/// binned triangles) in blocks of about 200 KiB and frees them when the frame is done; glibc
/// then gives the top of its heap back to the system, and the next frame faults every page in
/// again, which was a third of the frame's time on the drawing thread. Keeping up to
/// kHeapKeep free at the top costs no more than the frame's peak, which it reaches anyway.
void keepFrameMemory() {
#if defined(__GLIBC__)
    // The setting holds for the whole process, not just the drawing thread.
    mallopt(M_TRIM_THRESHOLD, kHeapKeep);
#endif
}

// A program without the uniform has location -1 and is skipped, so one loop can feed programs with
// different uniforms.
void setColor(int location, const Color& c) {
    if (location >= 0) glUniform4f(location, c.r, c.g, c.b, c.a);
}
void setVec3(int location, float x, float y, float z) {
    if (location >= 0) glUniform3f(location, x, y, z);
}

/// The base colour a material draws with: what was set in code, else what was authored.
Color baseColorOf(const Material& m) { return m.hasColor("_BaseColor") ? m.getColor("_BaseColor") : m.color; }
// Same order of choice as the base colour; drawGroups asks for it when a mesh has no set 2.
Color specColorOf(const Material& m) { return m.hasColor("_SpecColor") ? m.getColor("_SpecColor") : m.specColor; }

}  // namespace

GlDevice::GlDevice() : impl_(std::make_unique<Impl>()) {
    const bool desktop = epoxy_is_desktop_gl();
    const int version = epoxy_gl_version();
    // epoxy gives ten times the major version plus the minor: 33 is 3.3 and 30 is 3.0. The check
    // comes before any GL object is made, so throwing leaves nothing to delete.
    if ((desktop && version < 33) || (!desktop && version < 30)) {
        throw std::runtime_error("GlDevice: needs OpenGL 3.3 core or OpenGL ES 3.0, the context offers " +
                                 std::string(desktop ? "OpenGL " : "OpenGL ES ") + std::to_string(version / 10) + "." +
                                 std::to_string(version % 10));
    }
    keepFrameMemory();
    // Mesa's software rasterisers set up and bin every triangle on this thread and start their
    // raster threads only on a flush; the whole frame in one go leaves those threads idle until
    // the last triangle is binned.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString can return null, and a std::string must not be built from that.
    const std::string rendererName = renderer ? renderer : "";
    impl_->softwareRaster = rendererName.find("llvmpipe") != std::string::npos || rendererName.find("softpipe") != std::string::npos;
    impl_->create(desktop);
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The viewport starts as the size of the surface the context was first bound to. A context
    // without a surface reports 0 x 0, and the size then waits for setViewport.
    if (viewport[2] > 0 && viewport[3] > 0) setViewport(viewport[2], viewport[3]);
}

GlDevice::~GlDevice() { impl_->release(); }

void GlDevice::setViewport(int width, int height) {
    // The size is at least 1 x 1, so a window shrunk to nothing still gives valid targets. It is
    // kept twice, here for readPixels and in Impl for drawing, and the two must change together.
    width_ = width > 0 ? width : 1;
    height_ = height > 0 ? height : 1;
    impl_->width = width_;
    impl_->height = height_;
}

std::vector<std::uint8_t> GlDevice::readPixels() const {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4);
    // Four bytes a pixel make every row a multiple of 4 (3 pixels are 12 bytes), so this alignment
    // adds no padding and the vector's size is exact. Rows come bottom first, from whichever
    // framebuffer is bound for reading.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

bool GlDevice::saveScreenshot(const std::filesystem::path& file) const {
    return writePng(file, width_, height_, readPixels());
}

// ---- Impl ----

void GlDevice::Impl::create(bool desktop) {
    shaders.build(desktop);
    glGenBuffers(1, &instanceBuffer);
    glGenTextures(1, &paletteTexture);
    glBindTexture(GL_TEXTURE_2D, paletteTexture);
    // The texels are matrix rows and must not be blended. The default minifying filter would also
    // expect mipmaps, and without them the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenVertexArrays(1, &dynamicVao);
    glGenBuffers(1, &dynamicVertices);
    glGenBuffers(1, &dynamicIndices);
    glBindVertexArray(dynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVertices);
    // The index buffer binding is part of the vertex array, so drawDynamic gets it back by binding
    // dynamicVao alone. The GL_ARRAY_BUFFER binding is not; each glVertexAttribPointer call
    // records it instead.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIndices);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex), byteOffset(offsetof(DynamicVertex, position)));
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex), byteOffset(offsetof(DynamicVertex, color)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(DynamicVertex), byteOffset(offsetof(DynamicVertex, uv)));

    using V = Batch2D::Vertex;
    glGenVertexArrays(1, &screenVao);
    glGenBuffers(1, &screenVertices);
    glGenBuffers(1, &screenIndices);
    glBindVertexArray(screenVao);
    glBindBuffer(GL_ARRAY_BUFFER, screenVertices);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, screenIndices);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(V), byteOffset(offsetof(V, position)));
    // Here uv is attribute 1 and colour 2, the reverse of the dynamic layout above.
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(V), byteOffset(offsetof(V, uv)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(V), byteOffset(offsetof(V, color)));
    glBindVertexArray(0);

    // Left without attributes: drawSky feeds no vertex data, but a core profile still wants a
    // vertex array bound to draw.
    glGenVertexArrays(1, &skyVao);

    // The sun's depth maps (the still casters' kept one, and the frame's): compared on lookup
    // (a 2 × 2 filtered comparison), nothing shadowed outside them. They start as one texel of
    // nothing, so the lit programs can always sample them.
    GLint previous = 0;
    // The host may be drawing into a framebuffer of its own rather than 0, so the binding is saved
    // and put back after the loop.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    for (auto [texture, framebuffer] : {std::pair{&shadowTexture, &shadowFramebuffer}, std::pair{&stillShadowTexture, &stillShadowFramebuffer}}) {
        glGenTextures(1, texture);
        glBindTexture(GL_TEXTURE_2D, *texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
        // Limits the texture to its one level, so it is complete without mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        // All bits set is depth 1, the farthest, so the less-or-equal comparison passes everywhere
        // and nothing is shadowed.
        const GLuint nothing = 0xFFFFFFFFu;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &nothing);
        glBindTexture(GL_TEXTURE_2D, 0);
        glGenFramebuffers(1, framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, *framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, *texture, 0);
        const GLenum none = GL_NONE;
        // There is no colour attachment. Left at the default colour buffer, desktop GL 3.3 would
        // count the framebuffer as incomplete.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    // sunMap names one of the two depth textures without owning it, so release() deletes those and
    // just zeroes this.
    sunMap = shadowTexture;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));

    // Our front faces are clockwise seen from the front.
    glFrontFace(GL_CW);
    // Only the side is chosen here; drawGroups turns culling on or off for each group.
    glCullFace(GL_BACK);
}

// The names are zeroed once deleted, so a second call skips them.
void GlDevice::Impl::release() {
    meshes.release();
    textures.release();
    shaders.release();
    sceneTarget.release();
    if (paletteTexture) glDeleteTextures(1, &paletteTexture);
    paletteTexture = 0;
    for (unsigned t : {shadowTexture, stillShadowTexture}) {
        if (t) glDeleteTextures(1, &t);
    }
    for (unsigned f : {shadowFramebuffer, stillShadowFramebuffer}) {
        if (f) glDeleteFramebuffers(1, &f);
    }
    shadowTexture = shadowFramebuffer = stillShadowTexture = stillShadowFramebuffer = sunMap = 0;
    // Zero sizes make the next sizeShadowMaps and uploadPalette allocate storage afresh.
    shadowSize = 0;
    paletteRows = 0;
    const unsigned buffers[] = {instanceBuffer, dynamicVertices, dynamicIndices, screenVertices, screenIndices};
    for (unsigned b : buffers) {
        if (b) glDeleteBuffers(1, &b);
    }
    const unsigned arrays[] = {dynamicVao, screenVao, skyVao};
    for (unsigned a : arrays) {
        if (a) glDeleteVertexArrays(1, &a);
    }
    instanceBuffer = dynamicVertices = dynamicIndices = screenVertices = screenIndices = dynamicVao = screenVao = skyVao = 0;
}

void GlDevice::Impl::beginFrame(float renderScale, int msaaSamples) {
    // Sweeping happens before any draw of the frame. The mesh pointers used further down live for
    // one loop step, so none is held across a sweep.
    meshes.sweep();
    textures.sweep();
    drawCalls = 0;
    triangles = 0;
    GLint output = 0;
    // Asked anew each frame, since the host may bind a different framebuffer; the caller must have
    // bound the one the picture should end up in.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &output);
    sceneTarget.begin(static_cast<unsigned>(output), width, height, renderScale, msaaSamples);
    // Read after begin, which is what receives the render scale.
    viewWidth = sceneTarget.width();
    viewHeight = sceneTarget.height();
}

void GlDevice::Impl::finishScene() { sceneTarget.finish(); }

void GlDevice::Impl::beginOverScreen() {
    // The cameras that follow draw straight to the output at its full size, until the next
    // beginFrame sets the view size back.
    sceneTarget.bindOutput();
    viewWidth = width;
    viewHeight = height;
}

void GlDevice::Impl::clearScreen() {
    glViewport(0, 0, sceneTarget.width(), sceneTarget.height());
    // glClear obeys the depth mask, so depth would stay as it was if writes were still off.
    glDepthMask(GL_TRUE);
    glClearColor(kClearColor.r, kClearColor.g, kClearColor.b, kClearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlDevice::Impl::beginCamera(const CameraPass& cameraPass) {
    // Kept as a copy, because drawGroups and drawSky read it after this call has returned.
    pass = cameraPass;
    glViewport(0, 0, viewWidth, viewHeight);
    // Depth writes must be on for the clear below to have any effect.
    glDepthMask(GL_TRUE);
    // A base camera's colour needs no clear: the sky fills every pixel nothing else covers
    // (drawGroups), which on a software rasteriser saves writing the whole target once more.
    glClear(GL_DEPTH_BUFFER_BIT);
    // Shadows fade by distance times this: a length of 20 gives 0.05 a unit. A length of 0 would
    // divide by zero, so a huge factor makes the fade practically a hard edge.
    const float fadeScale = pass.shadowFadeLength > 0.0f ? 1.0f / pass.shadowFadeLength : 1e6f;
    // Uniforms belong to a program, so one left out of this list would keep drawing with the
    // previous camera's values. The sky, screen and depth programs are set where they are used.
    for (const GlProgram* p : {&shaders.lit, &shaders.unlit, &shaders.litSkinned, &shaders.unlitSkinned, &shaders.litFlat,
                               &shaders.litSkinnedFlat, &shaders.litShadowed, &shaders.litSkinnedShadowed, &shaders.litFlatShadowed,
                               &shaders.litSkinnedFlatShadowed, &shaders.sprite, &shaders.dynamic}) {
        glUseProgram(p->id);
        if (p->viewProjection >= 0) glUniformMatrix4fv(p->viewProjection, 1, GL_FALSE, pass.viewProjection.data());
        setVec3(p->lightDirection, pass.lightDirection.x, pass.lightDirection.y, pass.lightDirection.z);
        setVec3(p->lightColor, pass.lightColor.r, pass.lightColor.g, pass.lightColor.b);
        setVec3(p->ambient, pass.ambient.r, pass.ambient.g, pass.ambient.b);
        setVec3(p->cameraPosition, pass.cameraPosition.x, pass.cameraPosition.y, pass.cameraPosition.z);
        setVec3(p->fog, pass.fog.x, pass.fog.y, pass.fog.z);
        // Fog takes the horizon colour, so distant shapes fade into the sky behind them.
        setVec3(p->fogColor, pass.horizonColor.r, pass.horizonColor.g, pass.horizonColor.b);
        if (p->shadow >= 0) {
            // Strength 0 turns the shadow off in a program that has the uniform, and drawGroups
            // picks the unshadowed programs for the same pass.
            glUniform4f(p->shadow, pass.shadows ? pass.shadowStrength : 0.0f, pass.shadowNormalOffset, 0.0f, fadeScale);
        }
        if (p->shadowFadeStart >= 0) glUniform1f(p->shadowFadeStart, pass.shadowFadeStart);
        if (p->shadowMatrix >= 0) glUniformMatrix4fv(p->shadowMatrix, 1, GL_FALSE, pass.shadowMatrix.data());
    }
    // The shadowed programs sample the map's unit.
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    // sunMap is bound at this point, so the shadow passes must have run before the camera begins.
    glBindTexture(GL_TEXTURE_2D, sunMap);
    glActiveTexture(GL_TEXTURE0);
}

void GlDevice::Impl::sizeShadowMaps(int size) {
    // An unchanged size returns early and keeps what the maps hold, which is what lets the still
    // casters' map last over frames.
    if (size == shadowSize) return;
    shadowSize = size;
    for (unsigned t : {shadowTexture, stillShadowTexture}) {
        glBindTexture(GL_TEXTURE_2D, t);
        // Both maps are remade together so that they keep one size and format, which the depth
        // copy in drawMovingShadows depends on. Their contents are undefined until drawn.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    ++stillShadowsDrawn;  // what the kept map held is gone
}

void GlDevice::Impl::drawStillShadows(const DrawList& casters, const ShadowPass& shadowPass) {
    // A request for 8192 is held to 4096 and one for 100 is raised to 256. Both passes clamp
    // alike, so equal requests do not remake the maps between them.
    sizeShadowMaps(std::clamp(shadowPass.resolution, 256, 4096));
    ++stillShadowsDrawn;
    // This framebuffer is still bound on return; drawMovingShadows is what puts the scene target
    // back.
    glBindFramebuffer(GL_FRAMEBUFFER, stillShadowFramebuffer);
    glViewport(0, 0, shadowSize, shadowSize);
    glDepthMask(GL_TRUE);
    // Cleared even when there are no casters, which leaves a map that shadows nothing.
    glClear(GL_DEPTH_BUFFER_BIT);
    drawCasters(casters, shadowPass);
}

void GlDevice::Impl::drawMovingShadows(const DrawList& casters, const ShadowPass& shadowPass) {
    sizeShadowMaps(std::clamp(shadowPass.resolution, 256, 4096));
    // With nothing moving, the kept map already is the finished one and is sampled directly,
    // saving the copy.
    if (casters.groups.empty()) {
        sunMap = stillShadowTexture;
    } else {
        // The kept map copied texel for texel (the same format and size), then what moves over it.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, stillShadowFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFramebuffer);
        // The copy covers the whole map, so no clear is needed first. Depth can be copied only
        // with GL_NEAREST.
        glBlitFramebuffer(0, 0, shadowSize, shadowSize, 0, 0, shadowSize, shadowSize, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
        glViewport(0, 0, shadowSize, shadowSize);
        // The depth test keeps the nearer of the copied still casters and the moving ones.
        drawCasters(casters, shadowPass);
        sunMap = shadowTexture;
    }
    // Without this the cameras would go on drawing into the shadow map.
    sceneTarget.bind();
    glViewport(0, 0, sceneTarget.width(), sceneTarget.height());
}

void GlDevice::Impl::drawCasters(const DrawList& casters, const ShadowPass& shadowPass) {
    if (casters.groups.empty()) return;
    // Must precede the draws: the instances hold indices into this list's palette.
    if (!casters.palette.empty()) uploadPalette(casters);
    uploadInstances(casters);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Both sides cast: open shapes (a wall made of one quad) shadow too.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the casters away from the sun so that a lit surface does not shadow itself. At bias 1
    // that is 1.5 times the triangle's depth slope plus 2 of the smallest depth steps.
    glPolygonOffset(1.5f * shadowPass.bias, 2.0f * shadowPass.bias);
    unsigned current = 0;
    for (const DrawGroup& g : casters.groups) {
        // Blended groups and sprites cast no shadow.
        if (g.blended || g.program == DrawProgram::sprite) continue;
        const GlMesh* mesh = meshes.get(g.mesh, g.streams, instanceBuffer);
        if (!mesh || g.submesh < 0 || static_cast<std::size_t>(g.submesh) >= mesh->submeshes.size()) continue;
        const GlMesh::Range range = mesh->submeshes[static_cast<std::size_t>(g.submesh)];
        if (range.count == 0 || g.instanceCount == 0) continue;
        const GlProgram& program = g.skinned ? shaders.depthSkinned : shaders.depth;
        // No program is named 0, so the first group drawn always binds its program. The matrix
        // needs setting once per switch, not per group.
        if (program.id != current) {
            glUseProgram(program.id);
            glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, shadowPass.viewProjection.data());
            current = program.id;
        }
        glBindVertexArray(mesh->vao);
        // With no array enabled, attribute 12 reads this constant. Such constants belong to the
        // context and not to the vertex array, so they are set again for each mesh that lacks the
        // stream.
        if (!mesh->hasSkin) glVertexAttrib4f(12, 0.0f, 0.0f, 0.0f, 0.0f);
        drawInstances(g, *mesh, range);
    }
    glBindVertexArray(0);
    // Left on, the offset would shift the scene's own depths too.
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void GlDevice::Impl::drawSky() {
    glEnable(GL_DEPTH_TEST);
    // The cleared depth is 1, so a strict less-than would reject a sky drawn at the far plane.
    glDepthFunc(GL_LEQUAL);
    // The sky leaves depth alone, so the blended groups that follow test against the opaque ones.
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(shaders.sky.id);
    // Undoes the view-projection, so the shader can get from a place on the screen back to the
    // world.
    const Mat4 toWorld = inverse(pass.viewProjection);
    if (shaders.sky.inverseViewProjection >= 0) glUniformMatrix4fv(shaders.sky.inverseViewProjection, 1, GL_FALSE, toWorld.data());
    setVec3(shaders.sky.cameraPosition, pass.cameraPosition.x, pass.cameraPosition.y, pass.cameraPosition.z);
    setVec3(shaders.sky.horizonColor, pass.horizonColor.r, pass.horizonColor.g, pass.horizonColor.b);
    setVec3(shaders.sky.zenithColor, pass.zenithColor.r, pass.zenithColor.g, pass.zenithColor.b);
    glBindVertexArray(skyVao);
    // One triangle with no vertex data behind it.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

// Sets blending and depth writes together: blended things are hidden by nearer opaque ones but do
// not hide each other. For alpha, 0.5 drawn over a covered 1 gives 0.5 + 1 * 0.5 = 1, while over
// an empty 0 it gives 0.5. additive has no effect without blended.
void GlDevice::Impl::useBlend(bool blended, bool additive) {
    if (!blended) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        return;
    }
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    // The picture's alpha stays covered (1) wherever something opaque was drawn.
    glBlendFuncSeparate(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void GlDevice::Impl::uploadPalette(const DrawList& list) {
    const std::size_t matrices = list.palette.size();
    // Rounds up to whole rows: one matrix more than a row holds takes two rows.
    const int rows = static_cast<int>((matrices + kPaletteMatrices - 1) / kPaletteMatrices);
    // Twelve floats a matrix are three RGBA texels. The zeros pad the last row, since whole rows
    // are uploaded.
    paletteScratch.assign(static_cast<std::size_t>(rows) * kPaletteMatrices * 12, 0.0f);
    for (std::size_t m = 0; m < matrices; ++m) {
        float* out = &paletteScratch[m * 12];
        const Mat4& matrix = list.palette[m];
        for (int row = 0; row < 3; ++row) {
            // Stored row by row, whatever the order inside Mat4. The fourth row is dropped, as it
            // is 0, 0, 0, 1 for an affine matrix.
            for (int column = 0; column < 4; ++column) out[row * 4 + column] = matrix(row, column);
        }
    }
    // The palette has unit 1 to itself and stays bound there; unit 0 is made active again at the
    // end for the colour textures.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, paletteTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (rows > paletteRows) {
        // Room to grow, so a few more renderers do not remake it every frame.
        paletteRows = std::max(rows, paletteRows * 2);
        // Going from 3 rows to 4 allocates 6. This gives storage without contents, and the call
        // below fills the rows in use.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kPaletteMatrices * 3, paletteRows, 0, GL_RGBA, GL_FLOAT, nullptr);
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kPaletteMatrices * 3, rows, GL_RGBA, GL_FLOAT, paletteScratch.data());
    glActiveTexture(GL_TEXTURE0);
}

void GlDevice::Impl::uploadInstances(const DrawList& list) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // Replacing the whole store lets the driver hand out fresh memory instead of waiting for draws
    // that still read the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.instances.size() * sizeof(DrawInstance)), list.instances.data(),
                 GL_STREAM_DRAW);
}

void GlDevice::Impl::drawInstances(const DrawGroup& g, const GlMesh& mesh, const GlMesh::Range& range) {
    (void)mesh;
    // The caller has bound the mesh's vertex array; the attribute pointers below are recorded in
    // it, against this buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // On a software rasteriser the copies go in runs of about kFlushTriangles, each handed
    // to the raster threads as soon as it is set up (see softwareRaster).
    const std::uint32_t perInstance = std::max<std::uint32_t>(1, range.count / 3);
    // A mesh of 500 triangles goes in runs of 8192 / 500 = 16, so 40 copies are drawn as 16, 16
    // and 8. One above 8192 triangles goes a copy at a time. On other devices the run is the whole
    // group and the loop turns once.
    const std::uint32_t run = softwareRaster ? std::max<std::uint32_t>(1, kFlushTriangles / perInstance) : g.instanceCount;
    for (std::uint32_t done = 0; done < g.instanceCount; done += run) {
        // GL 3.3 and ES 3.0 have no draw call that starts at a later instance, so the attribute
        // pointers are moved to the run's first copy.
        const std::size_t first = static_cast<std::size_t>(g.firstInstance + done) * sizeof(DrawInstance);
        // Attributes 5 to 8 are the four columns of the model matrix and 9 is the tint, 64 bytes
        // in. Reordering DrawInstance breaks this.
        for (GLuint a = 5; a <= 9; ++a) {
            glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, sizeof(DrawInstance), byteOffset(first + (a - 5) * 16));
        }
        // Reads paletteFirst, paletteBones and receivesShadows as one vector, so the three must
        // stay adjacent and in that order.
        glVertexAttribPointer(10, 3, GL_FLOAT, GL_FALSE, sizeof(DrawInstance), byteOffset(first + offsetof(DrawInstance, paletteFirst)));
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.count), GL_UNSIGNED_INT,
                                byteOffset(static_cast<std::size_t>(range.first) * sizeof(std::uint32_t)),
                                static_cast<GLsizei>(std::min(run, g.instanceCount - done)));
        if (softwareRaster) glFlush();
    }
    // Counts the group once, however many runs it took.
    ++drawCalls;
    triangles += static_cast<int>(range.count / 3 * g.instanceCount);
}

void GlDevice::Impl::drawGroups(const DrawList& list) {
    // The sky goes in after the opaque groups, where nothing covers the far plane, so only the
    // pixels it shows are shaded; blended groups come over it.
    bool skyDrawn = !pass.drawSky;
    if (!list.palette.empty()) uploadPalette(list);
    if (!list.groups.empty()) uploadInstances(list);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glActiveTexture(GL_TEXTURE0);

    unsigned current = 0;
    for (const DrawGroup& g : list.groups) {
        // Relies on the list holding its opaque groups first: the first blended one brings in the
        // sky.
        if (g.blended && !skyDrawn) {
            drawSky();
            skyDrawn = true;
            // drawSky has switched programs, so the remembered one no longer holds and the next
            // group must bind its own.
            current = 0;
        }
        const GlMesh* mesh = meshes.get(g.mesh, g.streams, instanceBuffer);
        // A group naming a submesh its mesh lacks is skipped and the rest are still drawn.
        if (!mesh || g.submesh < 0 || static_cast<std::size_t>(g.submesh) >= mesh->submeshes.size()) continue;
        const GlMesh::Range range = mesh->submeshes[static_cast<std::size_t>(g.submesh)];
        if (range.count == 0 || g.instanceCount == 0) continue;

        // Eight lit variants, from shadows, flat shading and skinning. Leaving out the shadowed
        // ones saves the map lookup in passes without shadows.
        const GlProgram& lit = pass.shadows ? (mesh->flat ? (g.skinned ? shaders.litSkinnedFlatShadowed : shaders.litFlatShadowed)
                                                          : (g.skinned ? shaders.litSkinnedShadowed : shaders.litShadowed))
                                            : (mesh->flat ? (g.skinned ? shaders.litSkinnedFlat : shaders.litFlat)
                                                          : (g.skinned ? shaders.litSkinned : shaders.lit));
        // Sprites have no skinned variant, so the flag is ignored for them.
        const GlProgram& program = g.program == DrawProgram::lit     ? lit
                                   : g.program == DrawProgram::unlit ? (g.skinned ? shaders.unlitSkinned : shaders.unlit)
                                                                     : shaders.sprite;
        if (program.id != current) {
            glUseProgram(program.id);
            current = program.id;
        }
        useBlend(g.blended);
        // Sprites show from both sides.
        if (g.program == DrawProgram::sprite) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
        }
        // Set for each group even when the program stays, since the material may differ.
        setColor(program.baseColor, baseColorOf(*g.material));
        if (g.program == DrawProgram::sprite) glBindTexture(GL_TEXTURE_2D, textures.get(g.texture));

        glBindVertexArray(mesh->vao);
        // Streams a mesh lacks read as constants: no colour tints nothing, and without set 2
        // the specular colour is the material's.
        if (!mesh->hasNormals) glVertexAttrib3f(1, 0.0f, 1.0f, 0.0f);
        if (!mesh->hasColors) glVertexAttrib4f(2, 1.0f, 1.0f, 1.0f, 1.0f);
        if (!mesh->hasUv) glVertexAttrib2f(3, 0.0f, 0.0f);
        // Specular comes from vertex set 2 where the mesh has it, so the material's own colour
        // applies just to meshes without it.
        if (!mesh->hasUv2) {
            const Color s = specColorOf(*g.material);
            glVertexAttrib4f(4, s.r, s.g, s.b, s.a);
        }
        // A device copy made before the weights were uploaded has none: it stays with the renderer.
        if (!mesh->hasSkin) glVertexAttrib4f(12, 0.0f, 0.0f, 0.0f, 0.0f);
        drawInstances(g, *mesh, range);
    }
    glBindVertexArray(0);
    // Leaves blending off and depth writes on for whatever draws next.
    useBlend(false);
    // Reached with the sky still due when no group was blended, or when the list was empty: the
    // camera's colour was not cleared, so the sky has to fill it.
    if (!skyDrawn) drawSky();
}

void GlDevice::Impl::drawDynamic(const DynamicGeometry& geometry) {
    if (geometry.indices.empty() || geometry.vertices.empty()) return;
    const std::size_t n = geometry.vertices.size();
    // An index past the end would have GL read outside the vertex buffer, so one bad index drops
    // the whole geometry before any state changes.
    for (std::uint32_t i : geometry.indices) {
        if (i >= n) {
            log::error("GlDevice: dynamic geometry indexes vertex " + std::to_string(i) + " of " + std::to_string(n) +
                       "; not drawn");
            return;
        }
    }
    glEnable(GL_DEPTH_TEST);
    // Particles and trails show from both sides, whichever way their triangles wind.
    glDisable(GL_CULL_FACE);
    // They are tested against the scene's depth but do not write it, so their own order decides
    // how they overlap.
    useBlend(true, geometry.blend == DynamicGeometry::Blend::additive);
    glUseProgram(shaders.dynamic.id);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures.get(geometry.texture));
    glBindVertexArray(dynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, dynamicVertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(DynamicVertex)), geometry.vertices.data(), GL_STREAM_DRAW);
    // The index buffer was not bound by name: it came with dynamicVao.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(geometry.indices.size() * sizeof(std::uint32_t)),
                 geometry.indices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(geometry.indices.size()), GL_UNSIGNED_INT, nullptr);
    ++drawCalls;
    triangles += static_cast<int>(geometry.indices.size() / 3);
    glBindVertexArray(0);
    useBlend(false);
}

void GlDevice::Impl::drawScreen(const Batch2D& batch) {
    if (batch.commands().empty() || batch.vertices().empty()) return;
    const std::size_t n = batch.vertices().size();
    const std::size_t indexCount = batch.indices().size();
    // The same check as for dynamic geometry, made once for the whole batch.
    for (std::uint32_t i : batch.indices()) {
        if (i >= n) {
            log::error("GlDevice: screen batch indexes vertex " + std::to_string(i) + " of " + std::to_string(n) + "; not drawn");
            return;
        }
    }
    // The output's size, not the camera view's, so the 2D layer stays sharp when the scene is
    // rendered at a lower scale.
    glViewport(0, 0, width, height);
    // Without depth, later commands cover earlier ones.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    useBlend(true);
    glUseProgram(shaders.screen.id);
    if (shaders.screen.viewport >= 0) glUniform2f(shaders.screen.viewport, static_cast<float>(width), static_cast<float>(height));
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(screenVao);
    glBindBuffer(GL_ARRAY_BUFFER, screenVertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(Batch2D::Vertex)), batch.vertices().data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(std::uint32_t)), batch.indices().data(),
                 GL_STREAM_DRAW);
    // All commands share the one upload and differ in texture and index run, so their order can be
    // kept at one draw call each.
    for (const Batch2D::Command& c : batch.commands()) {
        // Widened before adding: in 32 bits a first index of 4294967295 plus 2 would wrap to 1 and
        // pass.
        if (c.indexCount == 0 || static_cast<std::size_t>(c.firstIndex) + c.indexCount > indexCount) continue;
        glBindTexture(GL_TEXTURE_2D, textures.get(c.texture));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                       byteOffset(static_cast<std::size_t>(c.firstIndex) * sizeof(std::uint32_t)));
        ++drawCalls;
        triangles += static_cast<int>(c.indexCount / 3);
    }
    glBindVertexArray(0);
    useBlend(false);
    // Restores the depth test for cameras drawn after the screen layers.
    glEnable(GL_DEPTH_TEST);
}

}  // namespace engine
