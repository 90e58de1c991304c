#pragma once
// CPU skinning of a SkinnedMeshRenderer (private to the renderer).

#include "engine/render/Mesh.h"

namespace engine {

class SkinnedMeshRenderer;

/// Writes the renderer's mesh posed by its bones into `out` (world space, same topology) and
/// uploads it. False, leaving `out` alone, when the mesh has no bone weights (it draws rigid).
bool skinMesh(const SkinnedMeshRenderer& renderer, Mesh& out);

}  // namespace engine
