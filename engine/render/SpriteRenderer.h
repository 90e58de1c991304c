#pragma once
// A camera-independent quad in the world showing a sprite, tinted by `color`, stretched to
// `size` (world units; (0, 0) keeps the sprite's own size).

#include <memory>

#include "engine/math/Vec2.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> sprite;  ///< null draws a white square
    Color color = Color::white();    ///< tint, alpha included
    Vec2 size{1, 1};                 ///< drawn size in world units, in the object's XY plane

    static void describe(Fields<SpriteRenderer>& f) {
        f.inherit<Renderer>();
        f.add("sprite", &SpriteRenderer::sprite);
        f.add("color", &SpriteRenderer::color);
        f.add("size", &SpriteRenderer::size);
    }

    Bounds worldBounds() const override;
};

}  // namespace engine
