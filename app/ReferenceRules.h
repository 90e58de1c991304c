#pragma once
// References the game needs set: each a field the components require at run time (an enemy's
// body renderer, a pistol's muzzle, the camera anchor ...), which loading alone leaves null
// without a word; and the components they look up beside themselves (an enemy's capsule, body
// and agent, its held pistol, a hostage's animator, an item's body and collider).

#include "app/ContentProblems.h"
#include "engine/scene/SceneObject.h"

namespace tarvex_app {

/// Every required field left null on the tree's components, at the field's place, and every
/// missing companion, at the component's place.
void checkReferences(const engine::SceneObject& root, ContentProblems& problems);

}  // namespace tarvex_app
