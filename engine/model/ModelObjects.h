#pragma once
// Builds a model's objects: its scene's nodes as children of `parent` (names, local poses and
// order kept), a mesh node with a MeshFilter and MeshRenderer, a skinned mesh node with a
// SkinnedMeshRenderer whose bones are the joint objects and whose root bone is the skeleton's
// root; every renderer has its mesh's materials, one per submesh.
//
// The objects are built dormant (as content builds them): they come to life with their scene or
// with the copy the runtime makes of them. References between them are ordinary fields, so a
// copy of the hierarchy points into the copy.

#include <vector>

#include "engine/model/Model.h"
#include "engine/scene/SceneObject.h"

namespace engine {

/// Every object made, by node index (null for a node outside the model's scene).
std::vector<SceneObject*> buildModelObjects(const Model& model, SceneObject& parent);

}  // namespace engine
