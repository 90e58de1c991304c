/*
 * Adds the two animation assets and the animator component to the shared registry, each under the
 * type name given as its string.
 */
#include "engine/anim/AnimTypes.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/scene/ComponentRegistry.h"

namespace engine {

void registerAnimTypes() {
    auto& r = ComponentRegistry::instance();
    r.addAsset<AnimationClip>("AnimationClip");
    r.addAsset<AnimatorController>("AnimatorController");
    r.addComponent<Animator>("Animator");
}

}  // namespace engine
