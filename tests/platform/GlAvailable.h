#pragma once
// GL tests run on SDL's offscreen driver (Mesa's EGL surface, no display needed) and skip only
// when this machine cannot make a GL context at all.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/OffscreenGl.h"

namespace platformtest {

/// Empty when a GL context can be made here; otherwise why not.
inline const std::string& noGlReason() {
    static const std::string reason = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        engine::OffscreenGl gl(64, 64);
        return gl.isOpen() ? std::string() : gl.reason();
    }();
    return reason;
}

}  // namespace platformtest

#define SKIP_WITHOUT_GL()                                                                      \
    do {                                                                                       \
        if (!platformtest::noGlReason().empty())                                               \
            GTEST_SKIP() << "no GL context can be made here: " << platformtest::noGlReason(); \
    } while (false)
