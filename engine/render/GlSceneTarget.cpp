/*
 * Gives the 3D view a framebuffer of its own when its size or sample count differs from a plain
 * draw onto the picture, and copies the result across afterwards. A frame calls begin(), draws,
 * then calls finish(); bind() and bindOutput() switch between the two framebuffers in between.
 * begin() records its decision in offscreen_, which bind() and finish() follow, and calls make()
 * when the buffers at hand were built for other sizes or samples. Every method that touches the
 * device needs the context to be current.
 */
#include "engine/render/GlSceneTarget.h"

#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>
#include <string>

#include "engine/core/Log.h"

namespace engine {

void GlSceneTarget::begin(unsigned output, int width, int height, float scale, int samples) {
    output_ = output;
    outputWidth_ = std::max(1, width);
    outputHeight_ = std::max(1, height);
    if (!(scale > 0.0f)) scale = 1.0f;  // also NaN
    scale = std::clamp(scale, 0.1f, 1.0f);
    // Rounded to the nearest pixel and never below 1: a width of 1281 at scale 0.5 gives 640.5, so
    // 641. A scale of 0 or less has already become 1, while 0.05 is raised to 0.1.
    width_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(outputWidth_) * scale)));
    height_ = std::max(1, static_cast<int>(std::lround(static_cast<float>(outputHeight_) * scale)));

    if (maxSamples_ == 0) {
        GLint most = 1;
        glGetIntegerv(GL_MAX_SAMPLES, &most);
        maxSamples_ = std::max(1, static_cast<int>(most));
    }
    const int asked = std::max(1, samples);
    samples_ = std::min(asked, maxSamples_);
    if (samples_ < asked && loweredFrom_ != asked) {
        loweredFrom_ = asked;
        log::info("RenderPipelineSettings: msaaSamples " + std::to_string(asked) + " is more than the driver offers; drawing with " +
                  std::to_string(samples_));
    }

    offscreen_ = samples_ > 1 || width_ != outputWidth_ || height_ != outputHeight_;
    if (!offscreen_) {
        glBindFramebuffer(GL_FRAMEBUFFER, output_);
        return;
    }
    // The picture's size counts too, because it decides whether make() adds the resolve buffer.
    // With 4 samples, a 1280 x 720 picture at scale 0.5 and a 640 x 360 one at scale 1 both draw
    // 640 x 360, but only the first needs it.
    if (width_ != madeWidth_ || height_ != madeHeight_ || samples_ != madeSamples_ || outputWidth_ != madeOutputWidth_ ||
        outputHeight_ != madeOutputHeight_) {
        make();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
}

void GlSceneTarget::bind() { glBindFramebuffer(GL_FRAMEBUFFER, offscreen_ ? drawFramebuffer_ : output_); }

void GlSceneTarget::bindOutput() { glBindFramebuffer(GL_FRAMEBUFFER, output_); }

void GlSceneTarget::make() {
    freeBuffers();
    madeWidth_ = width_;
    madeHeight_ = height_;
    madeSamples_ = samples_;
    madeOutputWidth_ = outputWidth_;
    madeOutputHeight_ = outputHeight_;
    // Zero asks for ordinary single-sampled storage, which finish() may blit to another size in
    // one step.
    const GLsizei sampleCount = samples_ > 1 ? samples_ : 0;
    glGenFramebuffers(1, &drawFramebuffer_);
    glGenRenderbuffers(1, &colorBuffer_);
    glGenRenderbuffers(1, &depthBuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, colorBuffer_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, GL_RGBA8, width_, height_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, sampleCount, GL_DEPTH_COMPONENT24, width_, height_);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorBuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        log::error("GlSceneTarget: the driver refuses a " + std::to_string(width_) + " x " + std::to_string(height_) +
                   " target with " + std::to_string(samples_) + " samples" +
                   (samples_ > 1 ? "; drawing with one sample a pixel from now on" : ""));
        // Lowering maxSamples_ makes later begin() calls clamp to 1 as well, so the refused count
        // isn't tried every frame. The nested make() frees the objects made so far and can't
        // recurse again, since samples_ is now 1.
        if (samples_ > 1) {
            maxSamples_ = 1;
            samples_ = 1;
            make();
            return;
        }
    }
    // A multisampled picture is resolved at its own size before it is scaled.
    if (samples_ > 1 && (width_ != outputWidth_ || height_ != outputHeight_)) {
        glGenFramebuffers(1, &resolveFramebuffer_);
        glGenRenderbuffers(1, &resolveColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

void GlSceneTarget::finish() {
    if (!offscreen_) return;
    // Without a resolve buffer one blit is enough: it either resolves at equal size or scales a
    // single-sampled picture. GL refuses a multisampled blit between rectangles of different
    // sizes, hence the extra step otherwise.
    unsigned source = drawFramebuffer_;
    if (resolveFramebuffer_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = resolveFramebuffer_;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, output_);
    // Nearest: each pixel of the view covers whole pixels of the picture, as sharp as it was drawn.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, outputWidth_, outputHeight_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, output_);
}

void GlSceneTarget::freeBuffers() {
    const unsigned framebuffers[] = {drawFramebuffer_, resolveFramebuffer_};
    for (unsigned f : framebuffers) {
        if (f) glDeleteFramebuffers(1, &f);
    }
    const unsigned renderbuffers[] = {colorBuffer_, depthBuffer_, resolveColor_};
    for (unsigned r : renderbuffers) {
        if (r) glDeleteRenderbuffers(1, &r);
    }
    // begin() never asks for a size below 1, so zeroed made sizes force make() the next time an
    // offscreen target is wanted.
    drawFramebuffer_ = resolveFramebuffer_ = colorBuffer_ = depthBuffer_ = resolveColor_ = 0;
    madeWidth_ = madeHeight_ = madeSamples_ = madeOutputWidth_ = madeOutputHeight_ = 0;
}

void GlSceneTarget::release() {
    freeBuffers();
    // Makes bind() go to the output and finish() do nothing until the next begin(). The sample
    // limit and the last lowered request are kept.
    offscreen_ = false;
}

}  // namespace engine
