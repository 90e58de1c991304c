/*
 * Only the heading of the turned transform is rewritten; its rotation is read afresh on each step,
 * so turns made elsewhere are kept.
 */
#include "src/character/TargetLook.h"

#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"

namespace Tarvex::Runtime::CharacterSystem {

void TargetLook::Init(engine::Transform* lookTransform, engine::Transform* targetTransform) {
    look.reset(lookTransform);
    target.reset(targetTransform);
    initialized = true;
}

void TargetLook::Smooth(float deltaTime) {
    if (!initialized || !look || !target) return;
    eulerRotation = engine::toEuler(look->rotation());
    const float heading = engine::toEuler(target->rotation()).y;
    // At a rate of 3, a 0.1 s frame closes 30% of the gap; the clamp keeps a long frame from
    // overshooting.
    eulerRotation.y = engine::mathf::lerpAngle(eulerRotation.y, heading, engine::mathf::clamp01(rotationSmooth * deltaTime));
    look->setRotation(engine::Quat::fromEuler(eulerRotation));
}

}  // namespace Tarvex::Runtime::CharacterSystem
