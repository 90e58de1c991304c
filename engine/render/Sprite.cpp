#include "engine/render/Sprite.h"

#include "engine/core/Log.h"

namespace engine {
namespace {

std::filesystem::path& contentRoot() {
    static std::filesystem::path root;
    return root;
}

/// True for a relative path that stays below the root.
bool staysInside(const std::filesystem::path& p) {
    if (p.empty() || p.is_absolute() || p.has_root_name()) return false;
    for (const auto& part : p) {
        if (part == "..") return false;
    }
    return true;
}

/// "Sprite data/Ring.json" for the log, or just "Sprite" for one made in code.
std::string describeSprite(const Sprite& s) { return s.source().empty() ? std::string("Sprite") : "Sprite " + s.source(); }

}  // namespace

void Sprite::setContentRoot(std::filesystem::path root) { contentRoot() = std::move(root); }

const std::shared_ptr<Texture>& Sprite::texture() const {
    if (texture_ && textureImage_ == image) return texture_;
    textureImage_ = image;
    texture_ = nullptr;
    if (!image.empty()) {
        const std::filesystem::path relative(image);
        if (!staysInside(relative)) {
            log::error(describeSprite(*this) + ": image \"" + image + "\" is not a path under content/; drawing white");
        } else {
            texture_ = Texture::loadPng(contentRoot() / relative);
            if (!texture_) log::error(describeSprite(*this) + ": image \"" + image + "\" cannot be read; drawing white");
        }
    }
    if (!texture_) texture_ = Texture::white();
    return texture_;
}

float Sprite::worldWidth() const {
    const float ppu = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    return static_cast<float>(texture()->width()) / ppu;
}

float Sprite::worldHeight() const {
    const float ppu = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    return static_cast<float>(texture()->height()) / ppu;
}

}  // namespace engine
