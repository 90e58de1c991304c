#pragma once
// Gives a skinned renderer a recoloured full copy of its mesh: each submesh's base colour in the
// vertex colours and its specular colour in texture-coordinate set 2, so one shared material
// (shader "VertexColor") draws every submesh in its own colours.
//
// In play, components with the same source mesh and the same colour key share one copy through
// a process-wide cache that is never pruned (it survives scene loads). Outside play (a tool
// working on content) each component makes its own copy and the cache is left alone.
//
// The creation step runs in created(): fields must be set before the component comes to life.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "src/visual/MeshRecolor.h"
#include "src/visual/SkinnedMeshColors.h"

namespace Orbin::Runtime::MeshUtility {

class SkinnedMeshRecolorable final : public engine::Component {
public:
    using Colors = SkinnedMeshColors;

    engine::Ref<engine::SkinnedMeshRenderer> renderer;  ///< gets the recoloured mesh
    std::vector<Colors> colors;                          ///< one entry per submesh (fitted at creation)
    std::shared_ptr<engine::Mesh> originMesh;            ///< the source mesh

    SubmeshVertices subMeshVerticies;        ///< per submesh, its distinct vertices (creation step)
    std::shared_ptr<engine::Mesh> colorMesh; ///< the recoloured copy in use, possibly shared (creation step)
    std::string colorKey;                    ///< the key `colorMesh` is filed under in play (creation step)

    static void describe(engine::Fields<SkinnedMeshRecolorable>& f) {
        f.add("renderer", &SkinnedMeshRecolorable::renderer);
        f.add("colors", &SkinnedMeshRecolorable::colors);
        f.add("originMesh", &SkinnedMeshRecolorable::originMesh);
    }

    /// The entry of one submesh, to change in place (the meshes are not updated by that).
    Colors& operator[](int submesh) { return colors.at(static_cast<std::size_t>(submesh)); }
    /// Submeshes of `colorMesh` (0 before the creation step).
    int SubMeshCount() const { return colorMesh ? colorMesh->subMeshCount() : 0; }
    /// True once the renderer has been given the recoloured mesh.
    bool Instantiated() const { return instantiated_; }

    /// Per submesh, the vertex indices its triangles use without repeats, sorted when asked.
    static SubmeshVertices OneVertexArrPerSubmesh(const engine::Mesh& mesh, bool sort) {
        return MeshRecolor::oneVertexArrPerSubmesh(mesh, sort);
    }

    /// New base colour of one submesh: picks (or makes) the cached mesh of the new colour key
    /// and gives it to the renderer. Texture-coordinate set 2 of a mesh made here stays the
    /// source's until a specular recolour or another component's creation writes it.
    void RuntimeRecolorBase(std::int32_t index, const engine::Color& color);
    /// New specular colour of one submesh, written into the mesh in use: every component sharing
    /// it shows the change, and the mesh stays filed under its old key.
    void RuntimeRecolorSpecular(std::int32_t index, const engine::Color& color);

    /// The cache of this class, or null before the first creation in play.
    static const RecolorCache* recolorCache() { return cachedRecolors.get(); }

private:
    void created() override;

    /// The copy of the source mesh for `colorKey`: the cached one or a new one filed under it.
    std::shared_ptr<engine::Mesh> cachedCopy();
    /// A new full copy of the source mesh named after this component.
    std::shared_ptr<engine::Mesh> namedCopy() const;
    /// Cuts or pads the colour list to `count` entries (the last colour repeats).
    void fitColors(int count);
    /// False (logged) when `index` names no colour entry.
    bool checkIndex(std::int32_t index, const char* operation) const;
    /// Vertex count of the renderer's current mesh (of `colorMesh` when it has none).
    std::size_t rendererVertexCount() const;

    static inline std::unique_ptr<RecolorCache> cachedRecolors;  ///< made on the first creation in play
    bool instantiated_ = false;                                   ///< see Instantiated()
};

}  // namespace Orbin::Runtime::MeshUtility
