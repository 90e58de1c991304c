/*
 * Finds the world box of a flat quad centred on its transform, using the sprite's size only when
 * both sides are 0.
 */
#include "engine/render/SpriteRenderer.h"

namespace engine {

Bounds SpriteRenderer::worldBounds() const {
    Vec2 s = size;
    if (s.x == 0.0f && s.y == 0.0f) {
        s = sprite ? Vec2{sprite->worldWidth(), sprite->worldHeight()} : Vec2{1, 1};
    }
    const Bounds local{Vec3{-0.5f * s.x, -0.5f * s.y, 0}, Vec3{0.5f * s.x, 0.5f * s.y, 0}};
    return local.transformed(transform().localToWorld());
}

}  // namespace engine
