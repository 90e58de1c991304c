#pragma once
// Static level geometry in the shape of a mesh's triangles (every submesh), scaled by the
// object's scale. Meant for objects without a Rigidbody: under a dynamic body it is ignored
// with a logged error (a triangle soup has no volume to simulate).

#include <memory>

#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshCollider final : public Collider {
public:
    Shape shape() const override { return Shape::Mesh; }

    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void setMesh(std::shared_ptr<Mesh> mesh);

    static void describe(Fields<MeshCollider>& f) {
        f.inherit<Collider>();
        f.add("mesh", &MeshCollider::mesh_);
    }

private:
    std::shared_ptr<Mesh> mesh_;  ///< the triangles; none: collides with nothing
};

}  // namespace engine
