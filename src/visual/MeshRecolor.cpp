/*
 * Lists the vertices each submesh uses, ready for the colour streams, and names mesh copies.
 */
#include "src/visual/MeshRecolor.h"

#include <algorithm>

namespace Orbin::Runtime::MeshUtility::MeshRecolor {

SubmeshVertices oneVertexArrPerSubmesh(const engine::Mesh& mesh, bool sort) {
    SubmeshVertices out;
    out.reserve(mesh.submeshes.size());
    std::vector<bool> seen;
    for (const auto& triangles : mesh.submeshes) {
        // Cleared for each submesh, so a vertex shared by two submeshes appears in both lists.
        seen.assign(static_cast<std::size_t>(mesh.vertexCount()), false);
        std::vector<int> list;
        for (std::uint32_t index : triangles) {
            // With four vertices, the indices 2, 0, 1, 2, 1, 3 give 2, 0, 1, 3, or 0, 1, 2, 3 when
            // sorted.
            if (index >= seen.size() || seen[index]) continue;
            seen[index] = true;
            list.push_back(static_cast<int>(index));
        }
        if (sort) std::sort(list.begin(), list.end());
        out.push_back(std::move(list));
    }
    return out;
}

std::string copyName(const engine::Mesh& source, std::int32_t instanceId) {
    return source.name + " " + std::to_string(instanceId);
}

}  // namespace Orbin::Runtime::MeshUtility::MeshRecolor
