#pragma once
// What the two recolouring components share: the colour key of a colour list, the distinct
// vertices of each submesh, the two per-vertex streams and the process-wide cache of
// recoloured meshes.
//
// Streams: the base colour of a submesh goes to the vertex colours, its specular colour to
// texture-coordinate set 2 as (r, g, b, a). Submeshes are written in order, so a vertex shared
// by several submeshes carries the colours of the last of them; a vertex no submesh uses stays
// zero.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec4.h"
#include "engine/render/Mesh.h"

namespace Orbin::Runtime::MeshUtility {

/// For each submesh, the distinct vertex indices its triangles use.
using SubmeshVertices = std::vector<std::vector<int>>;

/// Source mesh → (colour key → recoloured mesh). Holding the source keeps its entry unique
/// for as long as the process runs.
using RecolorCache = std::map<std::shared_ptr<engine::Mesh>, std::map<std::string, std::shared_ptr<engine::Mesh>>>;

namespace MeshRecolor {

/// Each entry's base colour then its specular colour as RRGGBBAA (channels × 255, nearest with
/// halves to even, clamped), no separators; the empty list gives "".
template <class Entry>
std::string colorKey(const std::vector<Entry>& colors) {
    std::string key;
    key.reserve(colors.size() * 16);
    for (const Entry& e : colors) {
        key += engine::toHex8(e.baseColor);
        key += engine::toHex8(e.specularColor);
    }
    return key;
}

/// Per submesh in order, the vertex indices of its triangle list without repeats (first
/// occurrence kept), sorted ascending when `sort` is set. Indices past the vertex list name
/// no vertex and are left out.
SubmeshVertices oneVertexArrPerSubmesh(const engine::Mesh& mesh, bool sort);

/// The base colours as a vertex colour stream of `vertexCount` entries. Submeshes without an
/// entry and indices past the stream are left out.
template <class Entry>
std::vector<engine::Color> baseColorStream(const SubmeshVertices& vertices, const std::vector<Entry>& colors,
                                           std::size_t vertexCount) {
    std::vector<engine::Color> out(vertexCount, engine::Color{});
    for (std::size_t i = 0; i < vertices.size() && i < colors.size(); ++i) {
        for (int v : vertices[i]) {
            if (static_cast<std::size_t>(v) < vertexCount) out[static_cast<std::size_t>(v)] = colors[i].baseColor;
        }
    }
    return out;
}

/// The specular colours as a four-component stream of `vertexCount` entries (same rules).
template <class Entry>
std::vector<engine::Vec4> specularStream(const SubmeshVertices& vertices, const std::vector<Entry>& colors,
                                         std::size_t vertexCount) {
    std::vector<engine::Vec4> out(vertexCount, engine::Vec4{});
    for (std::size_t i = 0; i < vertices.size() && i < colors.size(); ++i) {
        const engine::Color& c = colors[i].specularColor;
        for (int v : vertices[i]) {
            if (static_cast<std::size_t>(v) < vertexCount) out[static_cast<std::size_t>(v)] = engine::Vec4{c.r, c.g, c.b, c.a};
        }
    }
    return out;
}

/// "<source name> <instance id>": the name of a copy made for one component.
std::string copyName(const engine::Mesh& source, std::int32_t instanceId);

/// The cached mesh for (source, key), or the one `make()` returns, filed under that key.
template <class Make>
std::shared_ptr<engine::Mesh> cachedOrMade(RecolorCache& cache, const std::shared_ptr<engine::Mesh>& source,
                                           const std::string& key, Make&& make) {
    std::shared_ptr<engine::Mesh>& slot = cache[source][key];
    if (!slot) slot = make();
    return slot;
}

}  // namespace MeshRecolor
}  // namespace Orbin::Runtime::MeshUtility
