#include "OffscreenContext.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>

#include <gtest/gtest.h>

namespace rendertest {
namespace {

struct Context {
    SDL_Window* window = nullptr;  ///< offscreen, never shown
    SDL_GLContext gl = nullptr;    ///< current on the test thread
    bool tried = false;            ///< made (or failed) once already
    std::string failure;           ///< why there is none
};

Context& context() {
    static Context c;
    return c;
}

/// Mesa's driver (and its EGL front, libEGL_mesa), unloaded when the context goes, leaves
/// blocks that LeakSanitizer can no longer attribute; holding them loaded keeps those blocks
/// reachable, so real leaks still show.
int keepDriver(dl_phdr_info* info, std::size_t, void*) {
    const char* name = info->dlpi_name;
    const std::size_t n = name ? std::strlen(name) : 0;
    const bool driver = n > 7 && std::strcmp(name + n - 7, "_dri.so") == 0;
    if (driver || (name && std::strstr(name, "libEGL_mesa"))) dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

/// Closes the context after the last test.
class ContextEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        Context& c = context();
        if (!c.window) return;
        dl_iterate_phdr(keepDriver, nullptr);
        SDL_GL_DeleteContext(c.gl);
        SDL_DestroyWindow(c.window);
        SDL_Quit();
        c.window = nullptr;
        c.gl = nullptr;
    }
};

[[maybe_unused]] ::testing::Environment* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ContextEnvironment);

}  // namespace

bool OffscreenContext::acquire(std::string& whyNot) {
    Context& c = context();
    if (!c.tried) {
        c.tried = true;
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            c.failure = std::string("SDL_Init: ") + SDL_GetError();
        } else {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
            c.window = SDL_CreateWindow("render tests", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            if (!c.window) {
                c.failure = std::string("SDL_CreateWindow: ") + SDL_GetError();
            } else if (!(c.gl = SDL_GL_CreateContext(c.window))) {
                c.failure = std::string("SDL_GL_CreateContext: ") + SDL_GetError();
                SDL_DestroyWindow(c.window);
                c.window = nullptr;
            }
            if (!c.window) SDL_Quit();
        }
    }
    if (!c.window) {
        whyNot = "no GL context can be made here (" + c.failure + ")";
        return false;
    }
    SDL_GL_MakeCurrent(c.window, c.gl);
    return true;
}

}  // namespace rendertest
