#pragma once
// A sprite (or a flat colour without one) stretched over the element's rectangle.

#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;  ///< null: flat colour
    bool preserveAspect = false;     ///< fit the sprite inside the rectangle

    static void describe(Fields<Image>& f) {
        f.inherit<Graphic>();
        f.add("sprite", &Image::sprite);
        f.add("preserveAspect", &Image::preserveAspect);
    }

    void buildMesh(Batch2D& batch, const Rect& rect, float alpha) const override;
};

}  // namespace engine
