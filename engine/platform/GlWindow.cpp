/*
 * Opens an SDL window with a GL context and closes both again. The constructor settles which video
 * drivers SDL may try, starts the video subsystem, then calls create() for desktop GL and, if that
 * fails, for GLES. handles_ is set only when everything succeeded, so the other methods test it
 * and do nothing or answer zero on a window that did not open. A failed open gives back its hold
 * on SDL video at once; otherwise the destructor does.
 */
#include "engine/platform/GlWindow.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/platform/GlDriverPin.h"

namespace engine {

struct GlWindow::Handles {
    SDL_Window* window = nullptr;     ///< owned
    SDL_GLContext context = nullptr;  ///< owned
    void (*finish)() = nullptr;       ///< glFinish, called after each swap offscreen; null otherwise
};

namespace {

/// Whether a Wayland display could answer. Without WAYLAND_SOCKET, an absolute WAYLAND_DISPLAY
/// or an absolute XDG_RUNTIME_DIR, libwayland cannot look for one and prints a complaint about
/// XDG_RUNTIME_DIR on stderr as SDL probes it.
bool waylandReachable() {
    const auto absolute = [](const char* name) {
        const char* v = std::getenv(name);
        return v && v[0] == '/';
    };
    const char* socket = std::getenv("WAYLAND_SOCKET");
    // WAYLAND_SOCKET need only be non-empty, as it holds a descriptor number and no path.
    // WAYLAND_DISPLAY=wayland-0 is a relative name, so it counts only when XDG_RUNTIME_DIR is
    // absolute.
    return (socket && *socket) || absolute("WAYLAND_DISPLAY") || absolute("XDG_RUNTIME_DIR");
}

/// SDL's video drivers in its own order, less Wayland when no Wayland display can answer, as
/// the comma-separated list SDL_HINT_VIDEODRIVER takes.
std::string driversWorthProbing() {
    const bool wayland = waylandReachable();
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* name = SDL_GetVideoDriver(i);
        // With x11, wayland and offscreen built in and no Wayland display, the list becomes
        // "x11,offscreen".
        if (!name || (!wayland && std::string(name) == "wayland")) continue;
        if (!list.empty()) list += ',';
        list += name;
    }
    return list;
}

// SDL counts the starts of a subsystem, so this drops one hold. SDL_WasInit(0) returns the mask of
// all running subsystems; SDL shuts down fully only when none is left.
void quitVideo() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

}  // namespace

GlWindow::GlWindow(const Options& options) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // The choice matters only if video is not running yet. A driver named in the environment is
    // respected unless an offscreen window is asked for.
    const bool pickDriver = SDL_WasInit(SDL_INIT_VIDEO) == 0 && (options.offscreen || !asked || !*asked);
    if (pickDriver) {
        const std::string drivers = options.offscreen ? std::string("offscreen") : driversWorthProbing();
        // Override priority is needed because SDL lets an environment variable win over hints of
        // lower priority.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
    }
    const int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    // The hint is global to the process, so it is taken back whether or not video started.
    if (pickDriver) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (started != 0) {
        error_ = std::string("no display: SDL video did not start (") + SDL_GetError() + ")";
        return;
    }
    videoStarted_ = true;
    const char* name = SDL_GetCurrentVideoDriver();
    driver_ = name ? name : "";
    // The probing list still contains SDL's displayless drivers, so a start can succeed without
    // any screen. That counts as a failure unless the caller or the environment asked for such a
    // driver.
    if (!options.offscreen && (!asked || !*asked) && (driver_ == "offscreen" || driver_ == "dummy")) {
        error_ = "no display: SDL found only its \"" + driver_ + "\" video driver";
        quitVideo();
        videoStarted_ = false;
        return;
    }
    std::string coreError;
    if (create(options, false)) return;
    // The GLES attempt overwrites error_, so the desktop reason is saved for the joint message.
    coreError = error_;
    if (create(options, true)) return;
    error_ = "no OpenGL 3.3 core context (" + coreError + ") and no OpenGL ES 3.0 context (" + error_ + ")";
    quitVideo();
    videoStarted_ = false;
}

bool GlWindow::create(const Options& options, bool gles) {
    // These attributes are global in SDL and must be set before the window is made. The reset
    // clears what an earlier attempt or window left behind.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    // A size of zero or less falls back to the default, each side on its own: 0 × 600 opens as
    // 1280 × 600.
    const int w = options.width > 0 ? options.width : 1280;
    const int h = options.height > 0 ? options.height : 720;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) {
        error_ = std::string("no window: ") + SDL_GetError();
        return false;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        error_ = SDL_GetError();
        SDL_DestroyWindow(window);
        return false;
    }
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        error_ = SDL_GetError();
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        return false;
    }
    SDL_GL_SetSwapInterval(0);
    handles_ = std::make_unique<Handles>();
    handles_->window = window;
    handles_->context = context;
    // The offscreen driver's swap does not wait for the GPU, so without a wait Mesa's queued
    // work (and the memory it holds) grows with every frame.
    if (driver_ == "offscreen") handles_->finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
    gles_ = gles;
    // Clears the desktop attempt's message when the GLES one succeeds.
    error_.clear();
    return true;
}

GlWindow::~GlWindow() {
    if (handles_) {
        // Must come before the context is deleted, because the drivers may be unloaded along with
        // it.
        keepGlDriversLoaded();
        SDL_GL_MakeCurrent(handles_->window, nullptr);
        SDL_GL_DeleteContext(handles_->context);
        SDL_DestroyWindow(handles_->window);
        handles_.reset();
    }
    if (videoStarted_) quitVideo();
}

GlWindow::Size GlWindow::drawableSize() const {
    Size s;
    if (handles_) SDL_GL_GetDrawableSize(handles_->window, &s.width, &s.height);
    return s;
}

GlWindow::Size GlWindow::windowSize() const {
    Size s;
    if (handles_) SDL_GetWindowSize(handles_->window, &s.width, &s.height);
    return s;
}

std::uint32_t GlWindow::windowId() const { return handles_ ? SDL_GetWindowID(handles_->window) : 0; }

void GlWindow::makeCurrent() {
    if (handles_) SDL_GL_MakeCurrent(handles_->window, handles_->context);
}

void GlWindow::swap() {
    if (!handles_) return;
    SDL_GL_SwapWindow(handles_->window);
    if (handles_->finish) handles_->finish();
}

}  // namespace engine
