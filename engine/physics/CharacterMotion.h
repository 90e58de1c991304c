#pragma once
// How a character capsule walks through the Bullet world: collide and slide in three passes (up
// by the step, along the ground, down again), with the step given up when it would land on a
// surface too steep to stand on or lift the capsule higher than the step allows. Used by
// PhysicsWorld only; the rest of the engine and the game never see it (it speaks Bullet).
//
// Gaps: the capsule is kept `skinWidth` away (along the surface normal) from what it touches,
// so a walk that starts at rest never starts in contact. A capsule that does start inside
// level geometry or a kinematic body is pushed out first.

#include <btBulletCollisionCommon.h>

#include <vector>

#include "engine/physics/CollisionFlags.h"

namespace engine {

/// The capsule's walking settings, world metres and degrees.
struct CharacterShape {
    float radius = 0.5f;      ///< of the capsule
    float halfHeight = 1.0f;  ///< centre to tip
    float slopeLimit = 45.0f; ///< steepest walkable surface, degrees from flat
    float stepOffset = 0.3f;  ///< highest ledge climbed
    float skinWidth = 0.02f;  ///< gap kept to what it touches
};

/// One surface met on the walk.
struct CharacterTouch {
    const btCollisionObject* object = nullptr;  ///< what was met
    int part = -1;                              ///< Bullet's shape part (≥ 0: a triangle)
    int index = -1;                             ///< triangle, or compound child when part is −1
    btVector3 point{0, 0, 0};                   ///< world contact point
    btVector3 normal{0, 0, 0};                  ///< world surface normal, towards the capsule
};

/// What a walk achieved.
struct CharacterWalk {
    btVector3 displacement{0, 0, 0};            ///< from the start to the end, world metres
    CollisionFlags flags = CollisionFlags::None; ///< sides touched
    std::vector<CharacterTouch> touches;         ///< in the order met (the same object may repeat)
};

class CharacterMotion {
public:
    /// `self` is the capsule's own object (skipped by every test; its shape is the capsule);
    /// `group` and `mask` are its layer's collision filter.
    CharacterMotion(btCollisionWorld& world, btCollisionObject& self, int group, int mask)
        : world_(world), self_(self), group_(group), mask_(mask) {}

    /// Walks the capsule whose centre is at `centre` by `motion`. `grounded`: it stood on
    /// walkable ground after its last walk (only then may it step up). Leaves `self` at the start.
    CharacterWalk walk(const btVector3& centre, const btVector3& motion, const CharacterShape& shape, bool grounded);

private:
    struct Hit;
    struct Attempt;

    Attempt attempt(const btVector3& start, const btVector3& motion, float step) const;
    /// Moves `pos` along `delta` as far as the world lets it. False: nothing was met and the
    /// whole way was travelled. True: it stopped at `hit` (recorded in `a`), and `left` is the
    /// part of `delta` not travelled.
    bool advance(btVector3& pos, const btVector3& delta, Attempt& a, Hit& hit, btVector3& left) const;
    /// The first surface met sweeping from `from` by `delta` (plus the skin), if any.
    bool sweep(const btVector3& from, const btVector3& delta, Hit& hit) const;
    /// Whether the surface beside a touch of the capsule (centre `centre`) is walkable ground
    /// no higher than `ledgeTop`.
    bool standsOn(const Hit& hit, const btVector3& centre, float ledgeTop) const;
    /// How far along `delta` the capsule may go before `hit`, keeping the skin.
    float travelTo(const Hit& hit, float length) const;
    /// Pushes the capsule out of level geometry it overlaps; returns the corrected centre.
    btVector3 pushOut(const btVector3& centre) const;

    btCollisionWorld& world_;    ///< the world walked through
    btCollisionObject& self_;    ///< the capsule's own object
    int group_;                  ///< its collision filter group
    int mask_;                   ///< the groups it meets
    CharacterShape shape_;       ///< settings of the walk in progress
    float walkableY_ = 0.7071f;  ///< least normal.y of a walkable surface
};

}  // namespace engine
