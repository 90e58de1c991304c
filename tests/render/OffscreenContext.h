#pragma once
// One offscreen GL 3.3 core context for the whole test executable: an SDL window on the
// offscreen video driver (EGL pbuffer on Mesa, no display needed), made on first use and
// closed when the tests end.

#include <string>

namespace rendertest {

class OffscreenContext {
public:
    /// Width and height of the window every GL test draws into.
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;

    /// Makes the context current (creating it the first time); false with the reason when no GL
    /// context at all can be made here.
    static bool acquire(std::string& whyNot);
};

}  // namespace rendertest
