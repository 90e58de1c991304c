#pragma once
// A window with an OpenGL context made current: GL 3.3 core, or GLES 3.0 when the machine
// gives no desktop context. It holds SDL's video subsystem while it lives. Swapping never waits
// for the display (vsync off); the backend paces the frames.

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class GlWindow {
public:
    struct Options {
        std::string title = "Tarvex";  ///< window title
        int width = 1280;              ///< window size, in window coordinates
        int height = 720;              ///< window size, in window coordinates
        bool fullscreen = false;       ///< the whole desktop
        bool hidden = false;           ///< never shown
        /// SDL's offscreen video driver (an EGL surface, no display needed); otherwise a window
        /// that only lands offscreen because there is no display counts as no window.
        bool offscreen = false;
    };
    struct Size {
        int width = 0;   ///< pixels (or window coordinates)
        int height = 0;  ///< pixels (or window coordinates)
    };

    /// Check isOpen(); when it failed, error() says why and nothing is held.
    explicit GlWindow(const Options& options);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    bool isOpen() const { return handles_ != nullptr; }
    const std::string& error() const { return error_; }
    /// The context is OpenGL ES (the fallback).
    bool isGles() const { return gles_; }
    /// The SDL video driver in use ("x11", "wayland", "offscreen", ...).
    const std::string& driver() const { return driver_; }

    /// The size of the picture in pixels.
    Size drawableSize() const;
    /// The size in window coordinates (mouse positions come in these).
    Size windowSize() const;
    /// SDL's id of the window, for telling its events apart.
    std::uint32_t windowId() const;
    void makeCurrent();
    /// Shows the frame just drawn; on the offscreen driver it then waits for the GPU to finish
    /// it, so a long offscreen run keeps a flat memory.
    void swap();

private:
    struct Handles;
    bool create(const Options& options, bool gles);

    std::unique_ptr<Handles> handles_;  ///< SDL window and context, null when not open
    std::string error_;                 ///< why it did not open
    std::string driver_;                ///< SDL video driver
    bool gles_ = false;                 ///< GLES 3.0 context
    bool videoStarted_ = false;         ///< this window holds a reference on SDL video
};

}  // namespace engine
