#include "engine/platform/GlWindow.h"

#include <SDL.h>

#include <cstdlib>

#include "engine/platform/GlDriverPin.h"

namespace engine {

struct GlWindow::Handles {
    SDL_Window* window = nullptr;     ///< owned
    SDL_GLContext context = nullptr;  ///< owned
};

namespace {

void quitVideo() {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

}  // namespace

GlWindow::GlWindow(const Options& options) {
    if (options.offscreen && SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
    const int started = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (options.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (started != 0) {
        error_ = std::string("no display: SDL video did not start (") + SDL_GetError() + ")";
        return;
    }
    videoStarted_ = true;
    const char* name = SDL_GetCurrentVideoDriver();
    driver_ = name ? name : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!options.offscreen && (!asked || !*asked) && (driver_ == "offscreen" || driver_ == "dummy")) {
        error_ = "no display: SDL found only its \"" + driver_ + "\" video driver";
        quitVideo();
        videoStarted_ = false;
        return;
    }
    std::string coreError;
    if (create(options, false)) return;
    coreError = error_;
    if (create(options, true)) return;
    error_ = "no OpenGL 3.3 core context (" + coreError + ") and no OpenGL ES 3.0 context (" + error_ + ")";
    quitVideo();
    videoStarted_ = false;
}

bool GlWindow::create(const Options& options, bool gles) {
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
    gles_ = gles;
    error_.clear();
    return true;
}

GlWindow::~GlWindow() {
    if (handles_) {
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
    if (handles_) SDL_GL_SwapWindow(handles_->window);
}

}  // namespace engine
