#pragma once
// A picture for sprite renderers and UI images: a PNG under content/ ({"type": "Sprite",
// "image": "textures/ring.png"}), or a plain white square when no image is given.

#include <string>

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
};

}  // namespace engine
