#pragma once
// The base of the collision shapes. A collider belongs to the nearest Rigidbody on its object or
// an ancestor; without one it is static level geometry. A disabled collider takes no contacts and
// no query hits.

#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class Rigidbody;

class Collider : public Component {
public:
    enum class Shape { Box, Sphere, Capsule, Mesh, Controller };

    virtual Shape shape() const = 0;

    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& c);
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    /// The nearest Rigidbody on this object or an ancestor (null: static).
    Rigidbody* attachedRigidbody() const;

    static void describe(Fields<Collider>& f) {
        f.add("center", &Collider::center_);
        f.add("isTrigger", &Collider::isTrigger_);
    }

protected:
    /// Tells the world the shape must be built again.
    void shapeChanged();

private:
    void enabled() override;
    void disabled() override;
    void destroying() override;

    Vec3 center_{0, 0, 0};  ///< shape centre in the object's local space
    bool isTrigger_ = false; ///< a volume that reports overlaps instead of colliding
};

}  // namespace engine
