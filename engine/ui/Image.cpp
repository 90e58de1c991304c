/*
 * Adds one quad for the element, flat or textured, shrinking it about its centre when the sprite's
 * proportions must be kept.
 */
#include "engine/ui/Image.h"

namespace engine {

void Image::buildMesh(Batch2D& batch, const Rect& rect, float alpha) const {
    const Color c = drawColor(alpha);
    if (c.a <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return;
    if (!sprite) {
        batch.addQuad(rect, c);
        return;
    }
    const std::shared_ptr<Texture>& texture = sprite->texture();
    Rect where = rect;
    if (preserveAspect && texture && texture->width() > 0 && texture->height() > 0) {
        const float aspect = static_cast<float>(texture->width()) / static_cast<float>(texture->height());
        // The rectangle is wider than the texture, so height limits the size: a square texture in
        // 200x100 becomes 100x100, moved right by 50.
        if (rect.width / rect.height > aspect) {
            where.width = rect.height * aspect;
            where.x += (rect.width - where.width) * 0.5f;
        } else {
            where.height = rect.width / aspect;
            where.y += (rect.height - where.height) * 0.5f;
        }
    }
    batch.addQuad(where, c, texture);
}

}  // namespace engine
