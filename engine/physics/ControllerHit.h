#pragma once
// What the components on a character capsule's object hear, inside CharacterController::move(),
// for each collider the capsule runs into.

#include "engine/math/Vec3.h"

namespace engine {

class CharacterController;
class Collider;
class Rigidbody;
class SceneObject;

struct ControllerHit {
    CharacterController* controller = nullptr;  ///< the capsule that moved
    Collider* collider = nullptr;               ///< what it ran into
    Rigidbody* body = nullptr;                  ///< that collider's attached body, if any
    SceneObject* object = nullptr;              ///< the collider's own object
    Vec3 point{0, 0, 0};                        ///< world point of the touch
    Vec3 normal{0, 0, 0};                       ///< world surface normal there, towards the capsule
    Vec3 moveDirection{0, 0, 0};                ///< unit direction of the move being made
    float moveLength = 0.0f;                    ///< length of the move being made
};

}  // namespace engine
