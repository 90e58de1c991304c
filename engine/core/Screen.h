#pragma once
// The size of the screen the game draws to, in whole pixels (set by the backend).

namespace engine {

class Screen {
public:
    static int width() { return width_; }
    static int height() { return height_; }
    static void setSize(int width, int height) {
        width_ = width > 0 ? width : 1;
        height_ = height > 0 ? height : 1;
    }

private:
    static inline int width_ = 1280;  ///< pixels
    static inline int height_ = 720;  ///< pixels
};

}  // namespace engine
