#pragma once
// The colours of one submesh of a mesh recoloured through additional vertex streams, with a
// label for whoever authors them. A default entry is white with a half-white specular colour.

#include <string>

#include "engine/math/Color.h"
#include "engine/scene/FieldCodec.h"
#include "src/visual/RecolorColorsCodec.h"

namespace Orbin::Runtime::MeshUtility {

struct VertexStreamsColors {
    std::string name;                                     ///< label for authors; no step reads it
    engine::Color baseColor = engine::Color::white();     ///< written to the vertex colours
    engine::Color specularColor{0.5f, 0.5f, 0.5f, 0.5f};  ///< written to texture-coordinate set 2
};

}  // namespace Orbin::Runtime::MeshUtility

namespace engine {

template <>
struct FieldCodec<Orbin::Runtime::MeshUtility::VertexStreamsColors>
    : detail::AssignCopy<Orbin::Runtime::MeshUtility::VertexStreamsColors> {
    static void read(Orbin::Runtime::MeshUtility::VertexStreamsColors& out, const FieldReader& r) {
        namespace mu = Orbin::Runtime::MeshUtility::detail;
        mu::expectColorsRecord(r);
        if (auto n = r.member("name")) FieldCodec<std::string>::read(out.name, *n);
        mu::readColorMember(r, "baseColor", out.baseColor);
        mu::readColorMember(r, "specularColor", out.specularColor);
    }
};

}  // namespace engine
