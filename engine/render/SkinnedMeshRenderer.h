#pragma once
// Draws a skinned mesh whose bones are scene transforms.

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> sharedMesh;   ///< the mesh (its bindPoses match bones)
    std::vector<Ref<Transform>> bones;  ///< in the mesh's bone order
    Ref<Transform> rootBone;            ///< bounds follow it; the renderer's own transform when unset

    static void describe(Fields<SkinnedMeshRenderer>& f) {
        f.inherit<Renderer>();
        f.add("sharedMesh", &SkinnedMeshRenderer::sharedMesh);
        f.add("bones", &SkinnedMeshRenderer::bones);
        f.add("rootBone", &SkinnedMeshRenderer::rootBone);
    }

    Bounds worldBounds() const override;
};

}  // namespace engine
