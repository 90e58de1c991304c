#include <vector>

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {

/// Cubic metres of a child shape, for spreading a body's mass over its colliders.
btScalar volumeOf(const btCollisionShape& shape) {
    constexpr btScalar kPi = SIMD_PI;
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            return 8.0f * h.x() * h.y() * h.z();
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const btScalar r = static_cast<const btSphereShape&>(shape).getRadius();
            return 4.0f / 3.0f * kPi * r * r * r;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            const btScalar r = capsule.getRadius();
            return kPi * r * r * (2.0f * capsule.getHalfHeight() + 4.0f / 3.0f * r);
        }
        default: {
            btVector3 lo, hi;
            shape.getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 size = hi - lo;
            return size.x() * size.y() * size.z();
        }
    }
}

}  // namespace

btVector3 PhysicsWorld::Impl::placeCentreOfMass(BodyEntry& b) {
    b.centreOfMass.setIdentity();
    btCompoundShape& compound = *b.compound;
    const int n = compound.getNumChildShapes();
    const bool kinematic = b.rigidbody->isKinematic();
    if (n == 0 || (kinematic && n > 1)) return btVector3(0, 0, 0);
    const btScalar mass = b.rigidbody->mass();
    btVector3 inertia(0, 0, 0);
    if (n == 1) {
        // A box, sphere or capsule is balanced about its own centre and axes. A kinematic body
        // with one collider is simulated there too: it then needs no compound (an animated
        // bone's box sits off its joint).
        b.centreOfMass = compound.getChildTransform(0);
        if (!kinematic) compound.getChildShape(0)->calculateLocalInertia(mass, inertia);
    } else {
        std::vector<btScalar> masses(static_cast<std::size_t>(n));
        btScalar total = 0.0f;
        for (int i = 0; i < n; ++i) total += masses[static_cast<std::size_t>(i)] = volumeOf(*compound.getChildShape(i));
        for (btScalar& m : masses) m = total > SIMD_EPSILON ? m / total * mass : mass / static_cast<btScalar>(n);
        compound.calculatePrincipalAxisTransform(masses.data(), b.centreOfMass, inertia);
    }
    const btTransform toCentre = b.centreOfMass.inverse();
    for (int i = 0; i < n; ++i) compound.updateChildTransform(i, toCentre * compound.getChildTransform(i), i == n - 1);
    return inertia;
}

}  // namespace engine
