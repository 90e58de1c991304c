#pragma once
// The OpenGL device: made once a GL 3.3 core (or GLES 3.0) context is current (the platform
// backend makes the context). It owns the programs and the device copies of meshes and textures,
// draws what the RenderSystem hands it, and reads back the picture for screenshots.
// Shaders stay within what GLES 3.0 also accepts.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

class GlDevice {
public:
    /// Needs a current context; throws std::runtime_error when the context is unusable.
    GlDevice();
    ~GlDevice();
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    /// The drawable's size in pixels; set by the backend on start and resize.
    void setViewport(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    /// The last drawn picture, RGBA8, rows bottom first.
    std::vector<std::uint8_t> readPixels() const;
    /// Writes the last drawn picture as PNG; false (logged) on failure.
    bool saveScreenshot(const std::filesystem::path& file) const;

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;  ///< GL objects, in GlDevice.cpp and the files beside it
    int width_ = 1280;            ///< pixels
    int height_ = 720;            ///< pixels
};

/// Writes RGBA8 pixels (rows bottom first) as a PNG; false on failure.
bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace engine
