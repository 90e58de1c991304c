#pragma once
// Recolours a static mesh without copying it: a small streams mesh holding only positions,
// vertex colours (each submesh's base colour) and texture-coordinate set 2 (its specular colour)
// is laid over the filter's unchanged mesh as the renderer's additional vertex streams.
//
// Streams meshes are shared through a process-wide cache keyed by source mesh and colour key
// in play; outside play each component makes its own. The colour list is never fitted: it needs
// an entry per submesh of the source mesh (an empty list gets one default entry per submesh).
//
// The creation step runs in created(): fields must be set before the component comes to life.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "src/visual/MeshRecolor.h"
#include "src/visual/VertexStreamsColors.h"

namespace Orbin::Runtime::MeshUtility {

class VertexStreamsRecolorable final : public engine::Component {
public:
    using Colors = VertexStreamsColors;

    /// Material property names of the two colours, for shaders that take them as properties.
    static constexpr std::string_view baseColorName = "_BaseColor";
    static constexpr std::string_view specularColorName = "_SpecColor";

    engine::Ref<engine::MeshFilter> filter;      ///< its mesh is the source
    engine::Ref<engine::MeshRenderer> renderer;  ///< gets the streams
    std::vector<Colors> colors;                  ///< one entry per submesh of the source

    SubmeshVertices subMeshVerticies;                ///< per submesh, its distinct vertices (creation step)
    std::shared_ptr<engine::Mesh> vertexStreamsMesh; ///< the streams mesh in use, possibly shared (creation step)
    std::string colorKey;                            ///< the key of `colors` (creation step)

    static void describe(engine::Fields<VertexStreamsRecolorable>& f) {
        f.add("filter", &VertexStreamsRecolorable::filter);
        f.add("renderer", &VertexStreamsRecolorable::renderer);
        f.add("colors", &VertexStreamsRecolorable::colors);
    }

    /// The entry of one submesh, to change in place (the streams are not updated by that).
    Colors& operator[](int submesh) { return colors.at(static_cast<std::size_t>(submesh)); }
    /// Submeshes of the filter's mesh; 0 without a filter or mesh.
    int SubMeshCount() const { return filter && filter->mesh ? filter->mesh->subMeshCount() : 0; }

    /// Per submesh, the vertex indices its triangles use without repeats, sorted when asked.
    static SubmeshVertices OneVertexArrPerSubmesh(const engine::Mesh& mesh, bool sort) {
        return MeshRecolor::oneVertexArrPerSubmesh(mesh, sort);
    }

    /// The cache of this class, or null before the first creation.
    static const RecolorCache* recolorCache() { return cachedRecolors.get(); }

private:
    void created() override;

    /// A new mesh with only the source's positions, named after this component.
    std::shared_ptr<engine::Mesh> positionsOnlyCopy(const engine::Mesh& source) const;

    static inline std::unique_ptr<RecolorCache> cachedRecolors;  ///< made on the first creation
};

}  // namespace Orbin::Runtime::MeshUtility
