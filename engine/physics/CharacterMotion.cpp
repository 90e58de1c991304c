#include "engine/physics/CharacterMotion.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr int kSlides = 4;              ///< sweeps per pass: the first and up to three slides
constexpr float kTinyMove = 1e-5f;      ///< metres: a rest of a move shorter than this is dropped
constexpr float kFacing = 1e-3f;        ///< a hit counts only if the move goes into its surface this much
constexpr float kCeilingY = -0.5f;      ///< normal.y below this is a ceiling, not a wall
constexpr float kPushOutSlop = 1e-4f;   ///< penetration depth that is left alone, metres
constexpr int kPushOutRounds = 4;       ///< push-out corrections per walk
constexpr float kMinGrazing = 0.05f;    ///< the least cosine used to turn the skin into a distance along the move
constexpr float kProbeInset = 0.02f;    ///< metres past a touch, away from the capsule, where the surface is probed
constexpr float kProbeAbove = 0.05f;    ///< metres above a touch the probe starts
constexpr float kProbeBelow = 0.1f;     ///< metres below a touch the probe ends

const btVector3 kUp(0, 1, 0);

/// The closest surface a capsule sweep meets, skipping its own object, triggers, what its layer
/// does not meet, and surfaces it is leaving or moving along (so a capsule already touching or
/// overlapping something can always move away from it).
struct SweepResult final : btCollisionWorld::ClosestConvexResultCallback {
    SweepResult(const btCollisionObject& self, int group, int mask, const btVector3& from, const btVector3& to)
        : ClosestConvexResultCallback(from, to), self_(self), direction_((to - from).normalized()) {
        m_collisionFilterGroup = group;
        m_collisionFilterMask = mask;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestConvexResultCallback::needsCollision(proxy)) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o && o != &self_ && o->hasContactResponse();
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(direction_) > -kFacing) return m_closestHitFraction;
        part = r.m_localShapeInfo ? r.m_localShapeInfo->m_shapePart : -1;
        index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    int part = -1;   ///< of the closest accepted hit
    int index = -1;  ///< of the closest accepted hit

private:
    const btCollisionObject& self_;  ///< never reported
    btVector3 direction_;            ///< unit direction of the sweep
};

/// The deepest overlap of the capsule with level geometry or a kinematic body (dynamic bodies
/// are left to the simulation).
struct DeepestOverlap final : btCollisionWorld::ContactResultCallback {
    DeepestOverlap(const btCollisionObject& self, int group, int mask) : self_(self) {
        m_collisionFilterGroup = group;
        m_collisionFilterMask = mask;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ContactResultCallback::needsCollision(proxy)) return false;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o && o != &self_ && o->hasContactResponse() && o->isStaticOrKinematicObject();
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        const float d = cp.getDistance();
        if (d >= depth) return 0;
        depth = d;
        // The normal points from the second object towards the first.
        out = a->getCollisionObject() == &self_ ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        return 0;
    }
    float depth = 0.0f;        ///< most negative distance seen
    btVector3 out{0, 0, 0};    ///< the way out of it

private:
    const btCollisionObject& self_;  ///< the capsule
};

btVector3 horizontal(const btVector3& v) { return {v.x(), 0, v.z()}; }

}  // namespace

struct CharacterMotion::Hit {
    const btCollisionObject* object = nullptr;  ///< what was met
    int part = -1;                              ///< see CharacterTouch
    int index = -1;                             ///< see CharacterTouch
    float distance = 0.0f;                      ///< along the sweep to the touch
    btVector3 direction{0, 0, 0};               ///< unit direction of the sweep
    btVector3 point{0, 0, 0};                   ///< world contact point
    btVector3 normal{0, 0, 0};                  ///< towards the capsule
};

struct CharacterMotion::Attempt {
    btVector3 end{0, 0, 0};                       ///< where the capsule's centre ends
    CollisionFlags flags = CollisionFlags::None;  ///< sides touched
    std::vector<CharacterTouch> touches;          ///< in the order met
    bool stepFailed = false;                      ///< the step must be given up

    void touch(const Hit& h) { touches.push_back({h.object, h.part, h.index, h.point, h.normal}); }
};

CharacterWalk CharacterMotion::walk(const btVector3& centre, const btVector3& motion, const CharacterShape& shape,
                                    bool grounded) {
    shape_ = shape;
    walkableY_ = std::cos(std::clamp(shape.slopeLimit, 0.0f, 180.0f) * SIMD_RADS_PER_DEG) - 1e-4f;
    const btTransform startPose = self_.getWorldTransform();

    const btVector3 start = pushOut(centre);
    const bool stepping = grounded && shape.stepOffset > 0.0f && horizontal(motion).length2() > kTinyMove * kTinyMove;
    Attempt a = attempt(start, motion, stepping ? shape.stepOffset : 0.0f);
    if (a.stepFailed) a = attempt(start, motion, 0.0f);

    self_.setWorldTransform(startPose);
    CharacterWalk w;
    w.displacement = a.end - centre;
    w.flags = a.flags;
    w.touches = std::move(a.touches);
    return w;
}

CharacterMotion::Attempt CharacterMotion::attempt(const btVector3& start, const btVector3& motion, float step) const {
    Attempt a;
    btVector3 pos = start;
    const float rising = std::max(motion.y(), 0.0f);
    const float falling = std::max(-motion.y(), 0.0f);
    // The highest edge the capsule's round bottom may stand on: a step above its feet.
    const float ledgeTop = start.y() - shape_.halfHeight + shape_.stepOffset + shape_.skinWidth;

    // Up: the move's own rise and the step, in one straight sweep.
    float lifted = 0.0f;
    if (const float lift = rising + step; lift > kTinyMove) {
        Hit h;
        lifted = sweep(pos, kUp * lift, h) ? travelTo(h, lift) : lift;
        pos += kUp * lifted;
        if (lifted < rising - kTinyMove) {
            a.flags = a.flags | CollisionFlags::Above;
            a.touch(h);
        }
    }

    // Along: the horizontal part, sliding along what it meets. A surface too steep to walk is a
    // wall: its slope does not lift the capsule.
    const btVector3 along = horizontal(motion);
    btVector3 rest = along;
    for (int i = 0; i < kSlides && rest.length() >= kTinyMove; ++i) {
        Hit h;
        btVector3 left;
        if (!advance(pos, rest, a, h, left)) break;
        btVector3 n = h.normal;
        if (n.y() < walkableY_) {
            a.flags = a.flags | (n.y() < kCeilingY ? CollisionFlags::Above : CollisionFlags::Sides);
            if (horizontal(n).length2() > 1e-6f) n = horizontal(n).normalized();
        }
        rest = left - n * left.dot(n);
        if (rest.dot(along) <= 0.0f) break;  // a corner turned the move back: stop rather than jitter
    }

    // Down: the step given back plus the move's own fall. Walkable ground stops it; a steeper
    // surface is slid down (or, when stepping, ends the attempt).
    const float drop = std::max(lifted - rising, 0.0f) + falling;
    rest = -kUp * drop;
    for (int i = 0; i < kSlides && rest.length() >= kTinyMove; ++i) {
        Hit h;
        btVector3 left;
        if (!advance(pos, rest, a, h, left)) break;
        if (h.normal.y() >= walkableY_ || standsOn(h, pos, ledgeTop)) {
            a.flags = a.flags | CollisionFlags::Below;
            break;
        }
        if (step > 0.0f) {
            a.stepFailed = true;
            return a;
        }
        a.flags = a.flags | CollisionFlags::Sides;
        rest = left - h.normal * left.dot(h.normal);
    }

    // A step that ends higher than the step allows (a ledge climbed over its rounded corner) is
    // given up too.
    if (step > 0.0f && pos.y() - start.y() > rising + step + 0.25f * shape_.skinWidth) {
        a.stepFailed = true;
        return a;
    }
    a.end = pos;
    return a;
}

bool CharacterMotion::advance(btVector3& pos, const btVector3& delta, Attempt& a, Hit& hit, btVector3& left) const {
    const float length = delta.length();
    if (!sweep(pos, delta, hit)) {
        pos += delta;
        return false;
    }
    const float travel = travelTo(hit, length);
    pos += hit.direction * travel;
    a.touch(hit);
    left = hit.direction * (length - travel);
    return true;
}

bool CharacterMotion::sweep(const btVector3& from, const btVector3& delta, Hit& hit) const {
    const float length = delta.length();
    const btVector3 dir = delta / length;
    const btVector3 to = from + dir * (length + shape_.skinWidth);
    SweepResult r(self_, group_, mask_, from, to);
    const auto* capsule = static_cast<const btConvexShape*>(self_.getCollisionShape());
    world_.convexSweepTest(capsule, btTransform(btQuaternion::getIdentity(), from),
                           btTransform(btQuaternion::getIdentity(), to), r);
    if (!r.hasHit()) return false;
    hit.object = r.m_hitCollisionObject;
    hit.part = r.part;
    hit.index = r.index;
    hit.distance = r.m_closestHitFraction * (length + shape_.skinWidth);
    hit.direction = dir;
    hit.point = r.m_hitPointWorld;
    hit.normal = r.m_hitNormalWorld.length2() > 0 ? r.m_hitNormalWorld.normalized() : -dir;
    return true;
}

bool CharacterMotion::standsOn(const Hit& hit, const btVector3& centre, float ledgeTop) const {
    // The round bottom meets a ledge's edge with a slanted normal; the face beside the touch
    // tells an edge of walkable ground from a steep slope. An edge higher than a step is not
    // ground, whatever lies on top of it.
    if (hit.point.y() > ledgeTop) return false;
    btVector3 inset = horizontal(hit.point - centre);
    inset = inset.length2() > 1e-8f ? inset.normalized() * kProbeInset : btVector3(0, 0, 0);
    const btVector3 from = hit.point + inset + kUp * kProbeAbove;
    const btVector3 to = hit.point + inset - kUp * kProbeBelow;
    btCollisionWorld::ClosestRayResultCallback ray(from, to);
    btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from), btTransform(btQuaternion::getIdentity(), to),
                                    const_cast<btCollisionObject*>(hit.object), hit.object->getCollisionShape(),
                                    hit.object->getWorldTransform(), ray);
    return ray.hasHit() && ray.m_hitNormalWorld.normalized().y() >= walkableY_;
}

float CharacterMotion::travelTo(const Hit& hit, float length) const {
    const float facing = std::max(-hit.direction.dot(hit.normal), kMinGrazing);
    return std::clamp(hit.distance - shape_.skinWidth / facing, 0.0f, length);
}

btVector3 CharacterMotion::pushOut(const btVector3& centre) const {
    btVector3 pos = centre;
    for (int i = 0; i < kPushOutRounds; ++i) {
        self_.setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
        DeepestOverlap overlap(self_, group_, mask_);
        world_.contactTest(&self_, overlap);
        if (overlap.depth > -kPushOutSlop) break;
        pos += overlap.out * (-overlap.depth + shape_.skinWidth);
    }
    return pos;
}

}  // namespace engine
