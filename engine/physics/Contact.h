#pragma once
// What a component hears when another body starts touching one of its colliders.

#include "engine/math/Vec3.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

struct Contact {
    Collider* collider = nullptr;       ///< the other side's collider
    Rigidbody* body = nullptr;          ///< the other collider's attached body, if any
    SceneObject* otherObject = nullptr; ///< the other body's object, else the other collider's
    Vec3 point{0, 0, 0};                ///< a world point where the two touch
    Vec3 normal{0, 0, 0};               ///< world normal pointing from the other side towards us
};

}  // namespace engine
