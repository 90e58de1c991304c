#pragma once
// Draws a skinned mesh whose bones are scene transforms. The device skins it (four weights a
// vertex, see Skinning.h for the formula); renderers sharing a mesh and material are one
// instanced draw per submesh. A mesh without one bone weight per vertex draws rigid at the
// renderer's transform. Bounds follow the bones (each bone's box of the vertices it moves).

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
    Ref<Transform> rootBone;            ///< the skeleton's root, kept for content (bounds come from every bone)

    static void describe(Fields<SkinnedMeshRenderer>& f) {
        f.inherit<Renderer>();
        f.add("sharedMesh", &SkinnedMeshRenderer::sharedMesh);
        f.add("bones", &SkinnedMeshRenderer::bones);
        f.add("rootBone", &SkinnedMeshRenderer::rootBone);
    }

    /// The box around every bone's vertices where the bones stand (simulated poses).
    Bounds worldBounds() const override;
};

}  // namespace engine
