#pragma once
// Where the 3D view is drawn (private to the renderer): an offscreen colour and depth target of
// the render scale's fraction of the picture, multisampled when the pipeline asks for it, then
// resolved and scaled up onto the picture, under the screen layers drawn at full resolution.
// At scale 1 without multisampling the view is drawn straight onto the picture.

namespace engine {

class GlSceneTarget {
public:
    /// Picks the target for a picture of width × height pixels drawn into `output` (a
    /// framebuffer name, 0 for the window's), at `scale` with `samples` per pixel (clamped to
    /// what the driver offers, with one info line for each request it lowers); binds it.
    void begin(unsigned output, int width, int height, float scale, int samples);
    /// Binds the target again (after drawing elsewhere).
    void bind();
    /// Binds the picture's framebuffer.
    void bindOutput();
    /// Resolves and scales what was drawn onto the output, and binds the output again.
    void finish();
    /// Frees the device objects (the context must still be current).
    void release();

    int width() const { return width_; }        ///< of the 3D view, pixels
    int height() const { return height_; }      ///< of the 3D view, pixels
    int samples() const { return samples_; }    ///< per pixel of the 3D view (1: none)
    bool offscreen() const { return offscreen_; }  ///< drawn apart from the picture this frame

private:
    /// (Re)makes the framebuffers for the current size and samples.
    void make();
    void freeBuffers();

    unsigned output_ = 0;        ///< the picture's framebuffer
    int outputWidth_ = 0;        ///< pixels
    int outputHeight_ = 0;       ///< pixels
    int width_ = 0;              ///< 3D view pixels
    int height_ = 0;             ///< 3D view pixels
    int samples_ = 1;            ///< in force
    bool offscreen_ = false;     ///< this frame draws into the framebuffers below
    int maxSamples_ = 0;         ///< GL_MAX_SAMPLES (0: not asked yet)
    int loweredFrom_ = 0;        ///< the last request lowered (logged once)
    int madeWidth_ = 0;          ///< size the buffers were made at
    int madeHeight_ = 0;         ///< size the buffers were made at
    int madeSamples_ = 0;        ///< samples the buffers were made with
    int madeOutputWidth_ = 0;    ///< picture size they were made for
    int madeOutputHeight_ = 0;   ///< picture size they were made for
    unsigned drawFramebuffer_ = 0;  ///< what the cameras draw into
    unsigned colorBuffer_ = 0;      ///< its colour renderbuffer
    unsigned depthBuffer_ = 0;      ///< its depth renderbuffer
    unsigned resolveFramebuffer_ = 0;  ///< multisampled and scaled: resolved here first
    unsigned resolveColor_ = 0;        ///< its colour renderbuffer
};

}  // namespace engine
