#pragma once
// The first thing a ray or sweep met.

#include "engine/math/Vec3.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

struct RaycastHit {
    Collider* collider = nullptr;  ///< the collider hit
    Rigidbody* body = nullptr;     ///< its attached body, if any
    SceneObject* object = nullptr; ///< the body's object if any, else the collider's
    Vec3 point{0, 0, 0};           ///< world point of the hit
    Vec3 normal{0, 0, 0};          ///< world surface normal at the hit
    float distance = 0.0f;         ///< along the direction from the origin
};

}  // namespace engine
