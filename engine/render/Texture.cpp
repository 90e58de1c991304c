/*
 * Keeps RGBA pixels that match their stated size and reads them from PNG files. The constructor
 * and assignment both store through setPixels, which either replaces everything and raises the
 * version or leaves the texture as it was.
 */
#include "engine/render/Texture.h"

#include <cstring>
#include <stb_image.h>

#include "engine/core/Log.h"

namespace engine {
namespace {

/// A picture of the stated size, or nothing when the pixels do not fit it.
bool fits(int width, int height, const std::vector<std::uint8_t>& rgba) {
    // Widening before multiplying keeps large sizes from overflowing int; a 2 x 3 picture needs 24
    // bytes.
    return width > 0 && height > 0 && rgba.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

}  // namespace

// Starts as one white pixel, so the texture is still a valid picture if setPixels refuses the
// data.
Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba) : width_(1), height_(1), pixels_{255, 255, 255, 255} {
    setPixels(width, height, std::move(rgba));
    // Takes back the step setPixels may have added, so a new texture is at version 1 either way.
    version_ = 1;
}

void Texture::setPixels(int width, int height, std::vector<std::uint8_t> rgba) {
    if (!fits(width, height, rgba)) {
        log::error("Texture: " + std::to_string(rgba.size()) + " bytes are not a " + std::to_string(width) + " x " +
                   std::to_string(height) + " RGBA picture; keeping the old pixels");
        return;
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    ++version_;
}

std::shared_ptr<Texture> Texture::loadPng(const std::filesystem::path& file) {
    int w = 0, h = 0, channels = 0;
    // The 4 asks for RGBA whatever the file holds; `channels` receives the file's own count.
    stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        log::error("Texture: cannot read PNG " + file.string() + ": " + (why ? why : "unknown reason"));
        return nullptr;
    }
    // stb gives the top row first; our pictures keep the bottom row first, as GL does.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    std::vector<std::uint8_t> rgba(row * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        // With three rows, row 0 lands in row 2, row 1 stays and row 2 lands in row 0.
        std::memcpy(rgba.data() + static_cast<std::size_t>(h - 1 - y) * row, data + static_cast<std::size_t>(y) * row, row);
    }
    stbi_image_free(data);
    return std::make_shared<Texture>(w, h, std::move(rgba));
}

std::shared_ptr<Texture> Texture::white() {
    // All callers share this object, so changing its pixels would change them for everyone.
    static const std::shared_ptr<Texture> white = std::make_shared<Texture>(1, 1, std::vector<std::uint8_t>{255, 255, 255, 255});
    return white;
}

}  // namespace engine
