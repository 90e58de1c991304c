#pragma once
// The base of the joints: holds the Rigidbody on its own object to a `connectedBody`, about an
// anchor and axes given in its object's local space. The two bodies a joint holds never collide
// with each other.
//
// Rest pose: the joint's limits are measured from how its object and the connected body's stand
// when the joint is enabled, so a ragdoll loaded with its model is jointed in the pose it was
// built in, whatever the animation does before the first physics step. It is kept while the
// joint and both bodies stay (a body turning kinematic or dynamic keeps it); changing a field or
// the connected body takes it again at once, and a body that went away (disabled, destroyed)
// gives a new one where the two stand when it is back.
//
// Lifetime: a joint joins the world when it is enabled and leaves when it is disabled or
// destroyed, or while either body is away (disabled, destroyed, without a collider); a joint
// whose body is missing says so in the log once and holds nothing until both are there.

#include "engine/core/Ref.h"
#include "engine/math/Vec3.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

class Joint : public Component {
public:
    enum class Kind { Hinge, ConeTwist };

    virtual Kind kind() const = 0;

    /// The body held to this one's (null: missing or destroyed).
    Rigidbody* connectedBody() const { return connectedBody_.get(); }
    void setConnectedBody(Rigidbody* body);
    /// The Rigidbody on this joint's own object, or null.
    Rigidbody* body() const { return getComponent<Rigidbody>(); }
    /// The point the two bodies turn about, in this object's local space.
    const Vec3& anchor() const { return anchor_; }
    void setAnchor(const Vec3& anchor);
    /// The main axis in this object's local space: the hinge's axis, the cone's twist axis.
    const Vec3& axis() const { return axis_; }
    void setAxis(const Vec3& axis);

    static void describe(Fields<Joint>& f) {
        f.add("connectedBody", &Joint::connectedBody_);
        f.add("anchor", &Joint::anchor_);
        f.add("axis", &Joint::axis_);
    }

protected:
    /// Tells the world the joint must be made again (a new rest pose).
    void settingsChanged();

private:
    void enabled() override;
    void disabled() override;
    void destroying() override;

    Ref<Rigidbody> connectedBody_;  ///< the other body
    Vec3 anchor_{0, 0, 0};          ///< local point
    Vec3 axis_{1, 0, 0};            ///< local direction (need not be normalised)
};

}  // namespace engine
