#pragma once
// Conversions between the engine's maths types and Bullet's, for the physics world's own files
// only (no other module and no public header includes this).

#include <btBulletDynamicsCommon.h>

#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Transform.h"

namespace engine {

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

/// A transform's world position and rotation (its scale goes into the shapes instead).
inline btTransform poseOf(const Transform& t) {
    Vec3 p;
    Quat r;
    t.worldPose(p, r);
    return btTransform(toBt(r), toBt(p));
}

}  // namespace engine
