#pragma once
// Contacts between two boxes, found a little before they touch. Bullet's own box-box test reports
// only points that already overlap, so when two boxes turn face to face (crates shoved together,
// one spinning into the other) the far corner has no contact until it is already deep inside.
// This one runs the same test on boxes grown by a look-ahead and reports the points with their
// true distances, so the solver sees the gaps and lets them close no faster than they can. The
// look-ahead covers what the pair can move in the step (its speeds, spin included), within
// bounds; a pair with a trigger volume in it looks no distance ahead. Included only by the
// physics world's own files and the physics benchmark's bare world.

#include <btBulletCollisionCommon.h>

namespace engine {

class BoxPairAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    static constexpr btScalar kLeastLookAhead = 0.02f;  ///< metres ahead of touching, for boxes at rest
    static constexpr btScalar kMostLookAhead = 0.2f;    ///< metres ahead of touching, however fast they go

    BoxPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                     const btCollisionObjectWrapper* body1);
    ~BoxPairAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1.0f;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_) manifolds.push_back(manifold_);
    }

    /// Makes the algorithm for a box pair (registered with the dispatcher for BOX × BOX).
    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

private:
    btPersistentManifold* manifold_ = nullptr;  ///< owned; null when the pair needs no collision
    btScalar keepWithin_ = 0.0f;                ///< the manifold's own breaking distance
};

}  // namespace engine
