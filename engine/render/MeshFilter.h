#pragma once
// Holds the mesh a MeshRenderer on the same object draws.

#include <memory>

#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace engine {

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;  ///< shared, not owned

    static void describe(Fields<MeshFilter>& f) { f.add("mesh", &MeshFilter::mesh); }

    Mesh* sharedMesh() const { return mesh.get(); }
    void setSharedMesh(std::shared_ptr<Mesh> m) { mesh = std::move(m); }
};

}  // namespace engine
