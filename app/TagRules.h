#pragma once
// The tags the game's rules classify by (a bullet hurts what is tagged "Enemy", a tap grabs what
// is tagged "Item", zones and the finish wake for "Player"): each root carries its own.

#include "app/ContentProblems.h"
#include "engine/scene/SceneObject.h"

namespace tarvex_app {

/// An Enemy's object not tagged "Enemy", an Item's (a pistol's too) not "Item", the Character's
/// not "Player", each at the object's place.
void checkTags(const engine::SceneObject& root, ContentProblems& problems);

}  // namespace tarvex_app
