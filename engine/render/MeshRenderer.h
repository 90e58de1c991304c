#pragma once
// Draws the MeshFilter's mesh on the same object. Additional vertex streams: a second mesh with
// the same vertex count and order holding positions, colours and texture-coordinate set 2, laid
// over the source mesh; the source mesh's topology is drawn with those streams.

#include <memory>

#include "engine/render/MeshFilter.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> additionalVertexStreams;  ///< or null

    static void describe(Fields<MeshRenderer>& f) {
        f.inherit<Renderer>();
        f.add("additionalVertexStreams", &MeshRenderer::additionalVertexStreams);
    }

    Bounds worldBounds() const override;
    /// The mesh drawn: the MeshFilter's on the same object, or null.
    Mesh* drawnMesh() const;
};

}  // namespace engine
