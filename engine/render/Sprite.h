#pragma once
// A picture for sprite renderers and UI images: a PNG under content/ ({"type": "Sprite",
// "image": "textures/ring.png"}), or a plain white square when no image is given.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/DataAsset.h"
#include "engine/scene/Fields.h"

namespace engine {

class Sprite : public DataAsset {
public:
    std::string image;            ///< content path of a PNG, or empty for white
    float pixelsPerUnit = 100.0f;  ///< world size of one pixel

    static void describe(Fields<Sprite>& f) {
        f.add("image", &Sprite::image);
        f.add("pixelsPerUnit", &Sprite::pixelsPerUnit);
    }

    /// Refuses (ContentError naming "<source>#/image") an image path that leaves the content
    /// folder or, once the content root is set, names no file there.
    void loaded() override;
    /// The picture, read on first use; white when there is no image or it cannot be read (logged
    /// once, naming the sprite and the file).
    const std::shared_ptr<Texture>& texture() const;
    /// World size at pixelsPerUnit.
    float worldWidth() const;
    float worldHeight() const;
    /// Where image paths start (the content folder); the working directory until set.
    static void setContentRoot(std::filesystem::path root);

private:
    mutable std::shared_ptr<Texture> texture_;  ///< read on first use
    mutable std::string textureImage_;          ///< the image texture_ was read for
};

}  // namespace engine
