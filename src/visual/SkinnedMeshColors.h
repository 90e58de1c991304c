#pragma once
// The colours of one submesh of a skinned recoloured mesh. A default entry is white with a
// half-white specular colour.

#include "engine/math/Color.h"
#include "engine/scene/FieldCodec.h"
#include "src/visual/RecolorColorsCodec.h"

namespace Orbin::Runtime::MeshUtility {

struct SkinnedMeshColors {
    engine::Color baseColor = engine::Color::white();                 ///< written to the vertex colours
    engine::Color specularColor{0.5f, 0.5f, 0.5f, 0.5f};              ///< written to texture-coordinate set 2
};

}  // namespace Orbin::Runtime::MeshUtility

namespace engine {

template <>
struct FieldCodec<Orbin::Runtime::MeshUtility::SkinnedMeshColors>
    : detail::AssignCopy<Orbin::Runtime::MeshUtility::SkinnedMeshColors> {
    static void read(Orbin::Runtime::MeshUtility::SkinnedMeshColors& out, const FieldReader& r) {
        namespace mu = Orbin::Runtime::MeshUtility::detail;
        mu::expectColorsRecord(r);
        mu::readColorMember(r, "baseColor", out.baseColor);
        mu::readColorMember(r, "specularColor", out.specularColor);
    }
};

}  // namespace engine
