// writePng (declared in GlDevice.h): screenshots and test pictures through stb_image_write.

#include <cstring>
#include <stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/render/GlDevice.h"

namespace engine {

// Checks the buffer, flips it top to bottom into a second buffer and hands that to stb; both
// failures are logged and return false.
bool writePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgba) {
    // The product is taken in size_t so that a large picture does not overflow int. A 2 x 3
    // picture must bring exactly 24 bytes; the row copies below rely on that.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        log::error("writePng " + file.string() + ": " + std::to_string(rgba.size()) + " bytes are not a " +
                   std::to_string(width) + " x " + std::to_string(height) + " RGBA picture");
        return false;
    }
    // Our rows run bottom first; PNG rows run top first.
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> flipped(rgba.size());
    for (int y = 0; y < height; ++y) {
        // With height 3, row 0 goes to row 2, row 1 stays and row 2 goes to row 0.
        std::memcpy(flipped.data() + static_cast<std::size_t>(height - 1 - y) * row, rgba.data() + static_cast<std::size_t>(y) * row, row);
    }
    if (!stbi_write_png(file.string().c_str(), width, height, 4, flipped.data(), static_cast<int>(row))) {
        log::error("writePng: cannot write " + file.string());
        return false;
    }
    return true;
}

}  // namespace engine
