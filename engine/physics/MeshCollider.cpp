/*
 * Swaps the source of the triangles and announces the shape change.
 */
#include "engine/physics/MeshCollider.h"

#include <utility>

namespace engine {

void MeshCollider::setMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    shapeChanged();
}

}  // namespace engine
