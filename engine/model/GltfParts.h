#pragma once
// Internal to the model module: the steps that turn a parsed glTF file into a Model, in the
// order the reader runs them (meshes and materials, nodes, skins, animations). Each fails with
// ModelError through the accessors' fail().

#include <tiny_gltf.h>

#include "engine/model/GltfAccessors.h"
#include "engine/model/Model.h"

namespace engine {

void readMeshes(const GltfAccessors& in, Model& out);
/// Nodes, their tree (a child of two parents or a cycle is refused) and the scene's roots.
void readNodes(const GltfAccessors& in, Model& out);
/// Skins, and the bind poses of the meshes they skin (after meshes and nodes).
void readSkins(const GltfAccessors& in, Model& out);
void readAnimations(const GltfAccessors& in, Model& out);

}  // namespace engine
