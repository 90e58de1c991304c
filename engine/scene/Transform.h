#pragma once
// A scene object's place in the world: local pose relative to the parent, world pose derived.
// The hierarchy itself (parent, ordered children) is kept by SceneObject; Transform offers
// the usual views of it.

#include <string_view>

#include "engine/math/Mat4.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec3.h"

namespace engine {

class SceneObject;
class Tracked;

class Transform {
public:
    explicit Transform(SceneObject& owner) : object_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return object_; }
    /// The parent's transform, or null for a root.
    Transform* parent() const;
    Transform& root();
    int childCount() const;
    Transform& child(int index) const;
    /// Depth-first search of the descendants for a name (not this one).
    Transform* find(std::string_view name) const;
    bool isChildOf(const Transform& other) const;

    /// Re-parents (null: to the root of the object's current scene). With keepWorldPose the
    /// world position, rotation and (as far as possible) scale stay as they were.
    void setParent(Transform* parent, bool keepWorldPose = true);

    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p) { localPosition_ = p; }
    void setLocalRotation(const Quat& r) { localRotation_ = r; }
    void setLocalScale(const Vec3& s) { localScale_ = s; }
    Vec3 localEulerAngles() const;
    void setLocalEulerAngles(const Vec3& degrees);

    Vec3 position() const;
    Quat rotation() const;
    /// position() and rotation() in one walk up the parents, the same bits as the two.
    void worldPose(Vec3& position, Quat& rotation) const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& r);
    void setPositionAndRotation(const Vec3& p, const Quat& r);
    Vec3 eulerAngles() const;
    void setEulerAngles(const Vec3& degrees);

    Vec3 forward() const;
    Vec3 right() const;
    Vec3 up() const;

    /// Moves by a world-space offset.
    void translate(const Vec3& worldOffset) { setPosition(position() + worldOffset); }

    Mat4 localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(const Vec3& world) const;

private:
    SceneObject& object_;                   ///< the owner
    Vec3 localPosition_{0, 0, 0};           ///< relative to the parent
    Quat localRotation_ = Quat::identity();  ///< relative to the parent
    Vec3 localScale_{1, 1, 1};              ///< relative to the parent
};

/// A transform's liveness is its scene object's.
const Tracked* livenessOwner(const Transform* t);

}  // namespace engine
