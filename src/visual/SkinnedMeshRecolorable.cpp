/*
 * Builds a recoloured copy of a source mesh and keeps it in step with per-submesh colours.
 * Creation fits the colour list, groups vertices by submesh, writes both colour streams and hands
 * the mesh to the renderer. Later base recolours switch to the mesh filed under the new key, while
 * specular recolours write into the mesh already in use. Both reuse the vertex groups made at
 * creation.
 */
#include "src/visual/SkinnedMeshRecolorable.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace Orbin::Runtime::MeshUtility {

void SkinnedMeshRecolorable::created() {
    if (!renderer) return;
    if (!originMesh) {
        engine::log::warning("No mesh selected");
        return;
    }
    if (engine::Application::isPlaying()) {
        if (!cachedRecolors) cachedRecolors = std::make_unique<RecolorCache>();
        colorKey = MeshRecolor::colorKey(colors);
        colorMesh = cachedCopy();
    } else {
        colorMesh = namedCopy();
    }
    // The key above was taken from the list as authored; fitting does not change it.
    fitColors(colorMesh->subMeshCount());
    // Fitting comes first so that each submesh has a colour entry when the streams are built. The
    // groups are kept because the runtime recolours index through them without working them out
    // again.
    subMeshVerticies = OneVertexArrPerSubmesh(*colorMesh, false);

    const auto count = static_cast<std::size_t>(colorMesh->vertexCount());
    colorMesh->colors = MeshRecolor::baseColorStream(subMeshVerticies, colors, count);
    colorMesh->uv2 = MeshRecolor::specularStream(subMeshVerticies, colors, count);
    colorMesh->upload();
    renderer->sharedMesh = colorMesh;
    instantiated_ = true;
}

void SkinnedMeshRecolorable::RuntimeRecolorBase(std::int32_t index, const engine::Color& color) {
    if (!renderer || !checkIndex(index, "RuntimeRecolorBase")) return;
    // The entry must change before the key is computed, since the key is made from the list.
    colors[static_cast<std::size_t>(index)].baseColor = color;
    if (!originMesh) {
        engine::log::warning("No mesh selected");
        return;
    }
    // Creation outside play makes no cache, so it may still be null here, and cachedCopy()
    // dereferences it.
    if (!cachedRecolors) cachedRecolors = std::make_unique<RecolorCache>();
    colorKey = MeshRecolor::colorKey(colors);
    colorMesh = cachedCopy();
    // The count is taken from the mesh the renderer still holds, as the new one is assigned only
    // at the end.
    colorMesh->colors = MeshRecolor::baseColorStream(subMeshVerticies, colors, rendererVertexCount());
    colorMesh->upload();
    renderer->sharedMesh = colorMesh;
}

void SkinnedMeshRecolorable::RuntimeRecolorSpecular(std::int32_t index, const engine::Color& color) {
    if (!renderer || !checkIndex(index, "RuntimeRecolorSpecular")) return;
    // Stored before the mesh check, so a colour set ahead of creation is still picked up when
    // created() builds the streams.
    colors[static_cast<std::size_t>(index)].specularColor = color;
    if (!colorMesh) return;  // never recoloured: there is no mesh to write into
    colorMesh->uv2 = MeshRecolor::specularStream(subMeshVerticies, colors, rendererVertexCount());
    colorMesh->upload();
}

std::shared_ptr<engine::Mesh> SkinnedMeshRecolorable::cachedCopy() {
    // Dereferences the cache and reads colorKey, so callers must set up both first.
    return MeshRecolor::cachedOrMade(*cachedRecolors, originMesh, colorKey, [this] { return namedCopy(); });
}

std::shared_ptr<engine::Mesh> SkinnedMeshRecolorable::namedCopy() const {
    std::shared_ptr<engine::Mesh> copy = originMesh->copy();
    copy->name = MeshRecolor::copyName(*originMesh, instanceId());
    return copy;
}

// For a count of 3, the list A, B becomes A, B, B, a list of five keeps its first three, and an
// empty list becomes three default entries. A negative count is treated as 0.
void SkinnedMeshRecolorable::fitColors(int count) {
    const auto n = static_cast<std::size_t>(count < 0 ? 0 : count);
    if (colors.size() > n) {
        colors.resize(n);
        return;
    }
    if (colors.size() == n) return;
    // The padding loop copies back(), which needs at least one element.
    if (colors.empty()) colors.push_back(Colors{});
    while (colors.size() < n) colors.push_back(colors.back());
}

bool SkinnedMeshRecolorable::checkIndex(std::int32_t index, const char* operation) const {
    if (index >= 0 && static_cast<std::size_t>(index) < colors.size()) return true;
    engine::log::error(displayName() + " " + operation + ": submesh " + std::to_string(index) + " has no colour entry (" +
                       std::to_string(colors.size()) + " entries)");
    return false;
}

// Callers must have checked renderer, which is dereferenced here. With neither mesh present the
// count is 0.
std::size_t SkinnedMeshRecolorable::rendererVertexCount() const {
    const engine::Mesh* current = renderer->sharedMesh ? renderer->sharedMesh.get() : colorMesh.get();
    return current ? static_cast<std::size_t>(current->vertexCount()) : 0;
}

}  // namespace Orbin::Runtime::MeshUtility
