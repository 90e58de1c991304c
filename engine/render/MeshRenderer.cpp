#include "engine/render/MeshRenderer.h"

namespace engine {

Mesh* MeshRenderer::drawnMesh() const {
    const MeshFilter* filter = getComponent<MeshFilter>();
    return filter ? filter->sharedMesh() : nullptr;
}

Bounds MeshRenderer::worldBounds() const {
    const Mesh* mesh = drawnMesh();
    const Mat4 m = transform().localToWorld();
    if (!mesh) {
        const Vec3 p = m.transformPoint(Vec3{});
        return Bounds{p, p};
    }
    // Laid-over positions move the vertices, so they give the box when they fit the mesh.
    const Mesh* positions = additionalVertexStreams && additionalVertexStreams->vertexCount() == mesh->vertexCount() &&
                                    !additionalVertexStreams->vertices.empty()
                                ? additionalVertexStreams.get()
                                : mesh;
    return positions->bounds().transformed(m);
}

}  // namespace engine
