#pragma once
// An RGBA8 picture kept on the CPU and uploaded to the device when its version changes.
// Images from content come through loadPng (stb_image).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture {
public:
    Texture(int width, int height, std::vector<std::uint8_t> rgba);
    /// A copy is a new texture: it gets a serial of its own.
    Texture(const Texture& other)
        : smooth(other.smooth), width_(other.width_), height_(other.height_), pixels_(other.pixels_), version_(other.version_) {}
    Texture& operator=(const Texture& other) {
        smooth = other.smooth;
        setPixels(other.width_, other.height_, other.pixels_);
        return *this;
    }

    /// A PNG file; null (logged, naming the file) when it cannot be read.
    static std::shared_ptr<Texture> loadPng(const std::filesystem::path& file);
    /// One white pixel, shared.
    static std::shared_ptr<Texture> white();

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    /// Replaces the pixels and marks the device copy stale.
    void setPixels(int width, int height, std::vector<std::uint8_t> rgba);
    std::uint64_t version() const { return version_; }
    /// Counts up from 1 in the order textures are made in the process: what orders textures
    /// (the draw groups), never their addresses.
    std::uint64_t serial() const { return serial_; }
    bool smooth = true;  ///< linear filtering (false: nearest)

private:
    int width_;                         ///< pixels
    int height_;                        ///< pixels
    std::vector<std::uint8_t> pixels_;  ///< rows bottom first, 4 bytes a pixel
    std::uint64_t version_ = 1;         ///< device copy generation
    std::uint64_t serial_ = nextSerial_++;  ///< creation order

    static inline std::uint64_t nextSerial_ = 1;  ///< the next texture's serial
};

}  // namespace engine
