#pragma once
// A hidden offscreen window with a current GL context, for tests and tools that draw without a
// display (SDL's offscreen video driver, Mesa's EGL surface). When no context can be made at
// all, isOpen() is false and reason() says why (a test skips with it).

#include <string>

#include "engine/platform/GlWindow.h"

namespace engine {

class OffscreenGl {
public:
    explicit OffscreenGl(int width = 320, int height = 240);

    bool isOpen() const { return window_.isOpen(); }
    const std::string& reason() const { return window_.error(); }
    bool isGles() const { return window_.isGles(); }
    int width() const { return window_.drawableSize().width; }
    int height() const { return window_.drawableSize().height; }
    void makeCurrent() { window_.makeCurrent(); }
    void swap() { window_.swap(); }

private:
    GlWindow window_;  ///< hidden, offscreen
};

}  // namespace engine
