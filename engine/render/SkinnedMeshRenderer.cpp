/*
 * Finds the renderer's world box: a point without a mesh, the mesh's box moved rigidly when
 * unskinned, else a box from the bones.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <vector>

#include "engine/render/Skinning.h"

namespace engine {

Bounds SkinnedMeshRenderer::worldBounds() const {
    const Mat4 own = transform().localToWorld();
    if (!sharedMesh) {
        const Vec3 p = own.transformPoint(Vec3{});
        return Bounds{p, p};
    }
    if (!sharedMesh->isSkinned()) return sharedMesh->bounds().transformed(own);
    // One per thread, so repeated calls reuse its storage.
    static thread_local std::vector<Mat4> palette;
    skinPalette(*this, nullptr, palette);
    return skinnedBounds(*sharedMesh, palette);
}

}  // namespace engine
