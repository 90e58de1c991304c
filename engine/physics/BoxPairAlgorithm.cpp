#include "engine/physics/BoxPairAlgorithm.h"

#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <new>

namespace engine {

namespace {

/// Passes the grown boxes' contacts on with their distances and points moved back to the true
/// surfaces: each box grew by `grow`, so the true gap is 2 · grow wider.
struct ShrinkResult final : btDiscreteCollisionDetectorInterface::Result {
    ShrinkResult(btManifoldResult& out, btScalar grow) : out(out), grow(grow) {}

    void setShapeIdentifiersA(int part, int index) override { out.setShapeIdentifiersA(part, index); }
    void setShapeIdentifiersB(int part, int index) override { out.setShapeIdentifiersB(part, index); }
    void addContactPoint(const btVector3& normalOnB, const btVector3& pointOnB, btScalar depth) override {
        out.addContactPoint(normalOnB, pointOnB - normalOnB * grow, depth + 2.0f * grow);
    }

    btManifoldResult& out;  ///< the pair's manifold
    btScalar grow;          ///< metres each box grew
};

/// Metres a point of the box can move in `dt`: its object's speed plus its spin at the corners.
btScalar reach(const btCollisionObjectWrapper& w, const btBoxShape& box, btScalar dt) {
    const btRigidBody* body = btRigidBody::upcast(w.getCollisionObject());
    if (!body || body->isStaticOrKinematicObject()) return 0.0f;
    const btScalar spin = body->getAngularVelocity().length() * box.getHalfExtentsWithMargin().length();
    return (body->getLinearVelocity().length() + spin) * dt;
}

}  // namespace

BoxPairAlgorithm::BoxPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                                   const btCollisionObjectWrapper* body1)
    : btActivatingCollisionAlgorithm(ci, body0, body1) {
    if (!m_dispatcher->needsCollision(body0->getCollisionObject(), body1->getCollisionObject())) return;
    manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
    keepWithin_ = manifold_->getContactBreakingThreshold();
}

BoxPairAlgorithm::~BoxPairAlgorithm() {
    if (manifold_) m_dispatcher->releaseManifold(manifold_);
}

void BoxPairAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                        const btDispatcherInfo& info, btManifoldResult* result) {
    if (!manifold_) return;
    const auto* a = static_cast<const btBoxShape*>(body0->getCollisionShape());
    const auto* b = static_cast<const btBoxShape*>(body1->getCollisionShape());
    // A trigger volume reports true overlaps only, as before: it looks no distance ahead.
    const bool solid = body0->getCollisionObject()->hasContactResponse() && body1->getCollisionObject()->hasContactResponse();
    const btScalar ahead =
        solid ? std::clamp(kLeastLookAhead + reach(*body0, *a, info.m_timeStep) + reach(*body1, *b, info.m_timeStep),
                           kLeastLookAhead, kMostLookAhead)
              : 0.0f;
    // The manifold drops points farther apart than its breaking distance: keep the look-ahead's.
    manifold_->setContactBreakingThreshold(std::max(keepWithin_, ahead));
    const btScalar grow = 0.5f * ahead;
    const btBoxShape grownA(a->getHalfExtentsWithMargin() + btVector3(grow, grow, grow));
    const btBoxShape grownB(b->getHalfExtentsWithMargin() + btVector3(grow, grow, grow));

    result->setPersistentManifold(manifold_);
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    input.m_maximumDistanceSquared = BT_LARGE_FLOAT;
    input.m_transformA = body0->getWorldTransform();
    input.m_transformB = body1->getWorldTransform();
    btBoxBoxDetector detector(&grownA, &grownB);
    ShrinkResult shrink(*result, grow);
    detector.getClosestPoints(input, shrink, info.m_debugDraw);
    result->refreshContactPoints();
}

btCollisionAlgorithm* BoxPairAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                             const btCollisionObjectWrapper* body0,
                                                                             const btCollisionObjectWrapper* body1) {
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(BoxPairAlgorithm));
    return new (memory) BoxPairAlgorithm(ci, body0, body1);
}

}  // namespace engine
