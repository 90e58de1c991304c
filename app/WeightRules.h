#pragma once
// Times and anchors the game divides by: a zero (or negative) duration or a pair of anchors in
// one spot makes an animation weight infinite or undefined, and the pose it drives flies off or
// turns NaN without any error.

#include "app/ContentProblems.h"
#include "engine/scene/SceneObject.h"

namespace tarvex_app {

/// Every such divisor on the tree's components and the data assets they read, at its place.
void checkWeights(const engine::SceneObject& root, ContentProblems& problems);

}  // namespace tarvex_app
