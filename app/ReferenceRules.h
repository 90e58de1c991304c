#pragma once
// References the game needs set: each a field the components require at run time (an enemy's
// body renderer, a pistol's muzzle, the camera anchor ...), which loading alone leaves null
// without a word.

#include "app/ContentProblems.h"
#include "engine/scene/SceneObject.h"

namespace tarvex_app {

/// Every required field left null on the tree's components, at the field's place.
void checkReferences(const engine::SceneObject& root, ContentProblems& problems);

}  // namespace tarvex_app
