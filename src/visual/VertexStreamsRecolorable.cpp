/*
 * Builds a light mesh of positions and two colour streams from the filter's mesh and attaches it
 * to the renderer. Vertex groups and counts come from the source mesh, because the streams mesh is
 * given no triangles. The colour list is settled before the key is taken, and the key then selects
 * a shared mesh in play.
 */
#include "src/visual/VertexStreamsRecolorable.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace Orbin::Runtime::MeshUtility {

void VertexStreamsRecolorable::created() {
    if (!filter) return;
    const std::shared_ptr<engine::Mesh> source = filter->mesh;
    if (!source) {
        engine::log::warning("No mesh selected");
        return;
    }
    const auto submeshes = static_cast<std::size_t>(source->subMeshCount());
    // Only an empty list is filled: with three submeshes it gets three default entries, while a
    // list of two is kept and reported below.
    if (colors.empty()) colors.resize(submeshes);
    if (colors.size() < submeshes) {
        engine::log::error(displayName() + ": field \"colors\" has " + std::to_string(colors.size()) + " entries for " +
                           std::to_string(submeshes) + " submeshes of mesh \"" + source->name +
                           "\"; the submeshes without an entry stay black");
    }
    subMeshVerticies = OneVertexArrPerSubmesh(*source, false);

    if (!cachedRecolors) cachedRecolors = std::make_unique<RecolorCache>();
    // Taken after the defaults are filled in, so the key describes the colours really used.
    colorKey = MeshRecolor::colorKey(colors);
    if (engine::Application::isPlaying()) {
        vertexStreamsMesh = MeshRecolor::cachedOrMade(*cachedRecolors, source, colorKey,
                                                      [&] { return positionsOnlyCopy(*source); });
    } else {
        vertexStreamsMesh = positionsOnlyCopy(*source);
    }

    const auto count = static_cast<std::size_t>(source->vertexCount());
    vertexStreamsMesh->colors = MeshRecolor::baseColorStream(subMeshVerticies, colors, count);
    vertexStreamsMesh->uv2 = MeshRecolor::specularStream(subMeshVerticies, colors, count);
    vertexStreamsMesh->upload();
    // The renderer is optional here: without one the streams mesh is still built and kept in
    // vertexStreamsMesh.
    if (renderer) renderer->additionalVertexStreams = vertexStreamsMesh;
}

std::shared_ptr<engine::Mesh> VertexStreamsRecolorable::positionsOnlyCopy(const engine::Mesh& source) const {
    auto streams = std::make_shared<engine::Mesh>();
    // Copying all positions gives the streams mesh the source's vertex order and count, which the
    // colour arrays are sized to.
    streams->vertices = source.vertices;
    streams->name = MeshRecolor::copyName(source, instanceId());
    return streams;
}

}  // namespace Orbin::Runtime::MeshUtility
