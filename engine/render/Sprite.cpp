/*
 * Checks a sprite's image path at load and reads the picture when it is first needed. loaded
 * throws on a bad path, while texture logs the problem and falls back to white; both resolve
 * against one content root shared by the process. worldWidth and worldHeight go through texture,
 * so asking for a size can read the file.
 */
#include "engine/render/Sprite.h"

#include "engine/core/ContentPath.h"
#include "engine/core/Log.h"
#include "engine/scene/FieldReader.h"

namespace engine {
namespace {

std::filesystem::path& contentRoot() {
    static std::filesystem::path root;
    return root;
}

/// "Sprite data/Ring.json" for the log, or just "Sprite" for one made in code.
std::string describeSprite(const Sprite& s) { return s.source().empty() ? std::string("Sprite") : "Sprite " + s.source(); }

}  // namespace

void Sprite::setContentRoot(std::filesystem::path root) { contentRoot() = std::move(root); }

void Sprite::loaded() {
    if (image.empty()) return;
    const std::string& src = source();
    // A source that already points inside a document is extended: "a.json" gives "a.json#/image",
    // "a.json#/x" gives "a.json#/x/image".
    const std::string where = src + (src.find('#') == std::string::npos ? "#/image" : "/image");
    std::string problem = contentpath::textProblem(image);
    if (problem.empty() && !contentRoot().empty()) {
        const std::filesystem::path file = contentpath::resolveInside(contentRoot(), image, problem);
        std::error_code ec;
        // With an error code the test does not throw; a path that cannot be examined counts as no
        // file.
        if (problem.empty() && !std::filesystem::is_regular_file(file, ec)) problem = "no image file \"" + image + "\" in the content folder";
    }
    if (!problem.empty()) throw ContentError(where, problem);
}

const std::shared_ptr<Texture>& Sprite::texture() const {
    // White is stored after a failure as well, so a bad path is not tried again until `image`
    // changes.
    if (texture_ && textureImage_ == image) return texture_;
    textureImage_ = image;
    texture_ = nullptr;
    if (!image.empty()) {
        std::string problem;
        std::filesystem::path file;
        if (contentRoot().empty()) {
            problem = contentpath::textProblem(image);
            file = image;
        } else {
            file = contentpath::resolveInside(contentRoot(), image, problem);
        }
        if (!problem.empty()) {
            log::error(describeSprite(*this) + ": image: " + problem + "; drawing white");
        } else {
            texture_ = Texture::loadPng(file);
            if (!texture_) log::error(describeSprite(*this) + ": image \"" + image + "\" cannot be read; drawing white");
        }
    }
    if (!texture_) texture_ = Texture::white();
    return texture_;
}

float Sprite::worldWidth() const {
    // Zero, negative and NaN all fall back to 100, so a picture 50 pixels wide then measures 0.5
    // units.
    const float ppu = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    return static_cast<float>(texture()->width()) / ppu;
}

float Sprite::worldHeight() const {
    const float ppu = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    return static_cast<float>(texture()->height()) / ppu;
}

}  // namespace engine
