#pragma once
// Copies an object tree with its components and their reflected fields. The copy is not part
// of any scene and not alive; references inside the tree point to the copies.

#include <memory>

#include "engine/scene/CloneMap.h"

namespace engine {

std::unique_ptr<SceneObject> cloneHierarchy(const SceneObject& original, CloneMap& map);

}  // namespace engine
