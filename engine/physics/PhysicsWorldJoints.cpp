#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/physics/BulletConversions.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {

constexpr float kDegrees = SIMD_PI / 180.0f;

/// A unit vector along `v`, or along `fallback` when `v` has no length.
btVector3 directionOr(const Vec3& v, const btVector3& fallback) {
    const btVector3 d = toBt(v);
    return d.length2() > 1e-12f ? d.normalized() : fallback;
}

/// A rotation whose columns are x, y and z.
btMatrix3x3 columns(const btVector3& x, const btVector3& y, const btVector3& z) {
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

/// The joint's frame in its object's local axes: the hinge turns about its Z, the cone twists
/// about its X and swings about its Y and Z.
btMatrix3x3 localAxes(const Joint& joint) {
    if (joint.kind() == Joint::Kind::Hinge) {
        const btVector3 z = directionOr(joint.axis(), btVector3(1, 0, 0));
        btVector3 x, y;
        btPlaneSpace1(z, x, y);
        return columns(x, y, z);
    }
    const auto& cone = static_cast<const ConeTwistJoint&>(joint);
    const btVector3 x = directionOr(cone.axis(), btVector3(1, 0, 0));
    btVector3 y = toBt(cone.swingAxis());
    y -= x * x.dot(y);
    if (y.length2() < 1e-8f) {
        btVector3 unused;
        btPlaneSpace1(x, y, unused);
    }
    y.normalize();
    return columns(x, y, x.cross(y));
}

/// A span in degrees as Bullet takes it, clamped to 0..180 with a log line naming the field.
btScalar span(const Joint& joint, const char* field, float degrees) {
    const float kept = std::isfinite(degrees) ? std::clamp(degrees, 0.0f, 180.0f) : 0.0f;
    if (kept != degrees) log::error(joint.displayName() + ": " + field + " " + text::formatFloat(degrees) + " is outside 0..180; used " + text::formatFloat(kept));
    return kept * kDegrees;
}

}  // namespace

std::string PhysicsWorld::Impl::missingBody(const JointEntry& j, BodyEntry*& own, BodyEntry*& connected) const {
    const Joint& joint = *j.joint;
    const Rigidbody* ownBody = joint.body();
    if (!ownBody) return "no Rigidbody on its object";
    const Rigidbody* other = joint.connectedBody();
    if (!other) return "connectedBody is missing (never set, or destroyed)";
    if (other == ownBody) return "connectedBody is the joint's own Rigidbody";
    own = findBody(*ownBody);
    connected = findBody(*other);
    if (!own || !own->inWorld) return "its Rigidbody is not simulated (disabled, or without a collider)";
    if (!connected || !connected->inWorld) {
        return "connectedBody " + other->object().displayName() + " is not simulated (disabled, or without a collider)";
    }
    return {};
}

void PhysicsWorld::Impl::takeRestPose(JointEntry& j) {
    const Rigidbody* other = j.joint->connectedBody();
    if (!other) return;
    const Transform& t = j.joint->transform();
    const btTransform jointWorld(poseOf(t).getBasis() * localAxes(*j.joint), toBt(t.transformPoint(j.joint->anchor())));
    j.frameInOwn = poseOf(t).inverse() * jointWorld;
    j.frameInConnected = poseOf(other->transform()).inverse() * jointWorld;
    j.restKnown = true;
}

std::unique_ptr<btTypedConstraint> PhysicsWorld::Impl::makeConstraint(JointEntry& j) const {
    btRigidBody& a = *j.connected->body;
    btRigidBody& b = *j.own->body;
    const btTransform frameA = j.connected->centreOfMass.inverse() * j.frameInConnected;
    const btTransform frameB = j.own->centreOfMass.inverse() * j.frameInOwn;
    const Joint& joint = *j.joint;
    if (joint.kind() == Joint::Kind::Hinge) {
        const auto& hinge = static_cast<const HingeJoint&>(joint);
        float low = hinge.lowAngle();
        float high = hinge.highAngle();
        if (!std::isfinite(low) || !std::isfinite(high)) {
            log::error(joint.displayName() + ": lowAngle and highAngle must be numbers; used −45..45");
            low = -45.0f;
            high = 45.0f;
        }
        if (low > high) {
            log::error(joint.displayName() + ": lowAngle " + text::formatFloat(low) + " is above highAngle " +
                       text::formatFloat(high) + "; swapped");
            std::swap(low, high);
        }
        low = std::max(low, -180.0f);
        high = std::min(high, 180.0f);
        // Body A is the connected one; Bullet's hinge angle is then the connected body's turn
        // relative to this one, the opposite of this body's turn relative to it.
        auto c = std::make_unique<btHingeConstraint>(a, b, frameA, frameB, false);
        c->setLimit(-high * kDegrees, -low * kDegrees);
        return c;
    }
    const auto& cone = static_cast<const ConeTwistJoint&>(joint);
    auto c = std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB);
    // Bullet's first swing span is about the frame's Z (axis × swingAxis), its second about Y.
    c->setLimit(span(joint, "swing2Span", cone.swing2Span()), span(joint, "swing1Span", cone.swing1Span()),
                span(joint, "twistSpan", cone.twistSpan()));
    return c;
}

void PhysicsWorld::Impl::dropConstraint(JointEntry& j) {
    if (j.inWorld) world.removeConstraint(j.constraint.get());
    j.inWorld = false;
    j.constraint.reset();
}

void PhysicsWorld::Impl::releaseJoint(JointEntry& j) {
    const bool held = j.inWorld && j.own && j.connected && j.own->inWorld && j.connected->inWorld;
    BodyEntry* own = j.own;
    dropConstraint(j);
    // The pair was taken out when the joint began to hold them, and the broadphase finds pairs only
    // as bodies move: put the body back in so two bodies resting in touch meet again.
    if (held) world.refreshBroadphaseProxy(own->body.get());
}

void PhysicsWorld::Impl::dropConstraintsOf(const BodyEntry& b) {
    for (auto& [serial, j] : joints) {
        if (j->own != &b && j->connected != &b) continue;
        dropConstraint(*j);
        j->own = nullptr;
        j->connected = nullptr;
        j->restKnown = false;
        jointsDirty = true;
    }
}

void PhysicsWorld::Impl::syncJoints() {
    if (!jointsDirty) return;
    jointsDirty = false;
    bool changed = false;
    for (auto& [serial, entry] : joints) {
        JointEntry& j = *entry;
        BodyEntry* own = nullptr;
        BodyEntry* connected = nullptr;
        const std::string why = missingBody(j, own, connected);
        if (!why.empty()) {
            if (j.constraint) {
                dropConstraint(j);
                changed = true;
            }
            j.own = nullptr;
            j.connected = nullptr;
            if (!j.reported) log::error(j.joint->displayName() + ": " + why + "; the joint holds nothing");
            j.reported = true;
            continue;
        }
        j.reported = false;
        if (own->body->isStaticOrKinematicObject() && connected->body->isStaticOrKinematicObject()) {
            // Neither body moves by the simulation (an animated enemy's bones): a constraint would
            // have nothing to do, yet the solver would sort it in every step. It is made when one
            // of them turns dynamic, whose rebuild marks the joints; the rest pose is the one
            // taken now.
            if (j.constraint) {
                dropConstraint(j);
                changed = true;
            }
            j.own = own;
            j.connected = connected;
            if (!j.restKnown) takeRestPose(j);
            continue;
        }
        if (!j.dirty && j.constraint && j.own == own && j.connected == connected && j.ownBuild == own->builds &&
            j.connectedBuild == connected->builds) {
            continue;
        }
        dropConstraint(j);
        j.own = own;
        j.connected = connected;
        j.dirty = false;
        if (!j.restKnown) takeRestPose(j);
        j.constraint = makeConstraint(j);
        j.ownBuild = own->builds;
        j.connectedBuild = connected->builds;
        changed = true;
    }
    if (!changed) return;
    // Whatever came or went, the solver meets the constraints in serial order.
    for (auto& [serial, j] : joints) {
        if (j->inWorld) world.removeConstraint(j->constraint.get());
        j->inWorld = false;
    }
    for (auto& [serial, j] : joints) {
        if (!j->constraint) continue;
        world.addConstraint(j->constraint.get(), true);
        j->inWorld = true;
        // A pair the two bodies formed before the joint held them goes with its contacts.
        btBroadphaseProxy* pa = j->own->body->getBroadphaseHandle();
        btBroadphaseProxy* pb = j->connected->body->getBroadphaseHandle();
        if (pa && pb) world.getPairCache()->removeOverlappingPair(pa, pb, &dispatcher);
    }
}

}  // namespace engine
