#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "engine/physics/BulletConversions.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {

constexpr float kLongestQuery = 1.0e5f;  ///< "unlimited" queries stop here, metres
constexpr float kSweepSlack = 1.0e-3f;   ///< metres a bounded sweep runs past its centre ray's hit

/// `fixedKind`: the user index of a static or trigger collider's own object, when only those
/// may be met (0: anything may).
bool passes(const btBroadphaseProxy* proxy, LayerMask mask, bool triggers, int fixedKind) {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!o) return false;
    if (!mask.contains(o->getUserIndex2())) return false;
    if (fixedKind && (o->getUserIndex() != fixedKind || o->getUserIndex3() == 1)) return false;
    return triggers || o->getUserIndex3() != 1;
}

}  // namespace

struct PhysicsWorld::Impl::RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const Impl& w, const btVector3& from, const btVector3& to, LayerMask m, bool t, bool level = false)
        : ClosestRayResultCallback(from, to), impl(w), mask(m), triggers(t), levelOnly(level) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return passes(proxy, mask, triggers, levelOnly ? kColliderObject : 0);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        ColliderEntry* e = resolve(r.m_collisionObject, r.m_localShapeInfo);
        if (!e || impl.contains(*e, m_rayFromWorld)) return m_closestHitFraction;
        hit = e;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    const Impl& impl;
    LayerMask mask;
    bool triggers;
    bool levelOnly;                ///< only solid colliders without a body
    ColliderEntry* hit = nullptr;  ///< the closest accepted collider
};

struct PhysicsWorld::Impl::SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
    SweepCallback(const Impl& w, const btVector3& from, const btVector3& to, LayerMask m, bool t)
        : ClosestConvexResultCallback(from, to), impl(w), mask(m), triggers(t) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override { return passes(proxy, mask, triggers, 0); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        ColliderEntry* e = resolve(r.m_hitCollisionObject, r.m_localShapeInfo);
        if (!e || r.m_hitFraction <= 0.0f || impl.contains(*e, m_convexFromWorld)) return m_closestHitFraction;
        hit = e;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
    const Impl& impl;
    LayerMask mask;
    bool triggers;
    ColliderEntry* hit = nullptr;  ///< the closest accepted collider
};

/// Walks the broadphase along a ray: boxes, balls and capsules (level boxes, bones, enemies'
/// and players' capsules) get an exact test here, meshes Bullet's own ray test through `inner`. `walk` visits the trees' nodes
/// nearer ones first and skips every node that the ray enters no nearer than the closest hit so
/// far, so a ray stops looking past what it has hit (Bullet's own walk visits every box along
/// the whole ray, however long, and tests each shape in them).
struct PhysicsWorld::Impl::RayWalk final : btBroadphaseRayCallback {
    explicit RayWalk(RayCallback& r) : inner(r) {
        const btVector3 dir = (r.m_rayToWorld - r.m_rayFromWorld).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f;
        }
        m_lambda_max = dir.dot(r.m_rayToWorld - r.m_rayFromWorld);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (!inner.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return true;
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const int kind = o->getUserIndex();
        if (kind == kColliderObject || kind == kControllerObject) {
            auto* e = static_cast<ColliderEntry*>(o->getUserPointer());
            if (shapeTest(*e, o, o->getWorldTransform())) return true;
        } else if (kind == kBodyObject) {
            // A body's boxes, balls and capsules (a bone, an enemy's capsule, a crate) are tested
            // here, each at its place in the body; one with a mesh goes to Bullet whole.
            const auto* b = static_cast<const BodyEntry*>(o->getUserPointer());
            const bool simple = std::all_of(b->children.begin(), b->children.end(), [](const ColliderEntry* c) {
                return c->collider->shape() != Collider::Shape::Mesh;
            });
            if (simple && (b->direct || b->compound)) {
                const btTransform& pose = o->getWorldTransform();
                for (std::size_t i = 0; i < b->children.size(); ++i) {
                    shapeTest(*b->children[i], o, b->direct ? pose : pose * b->compound->getChildTransform(static_cast<int>(i)));
                }
                return true;
            }
        }
        const btTransform from(btQuaternion::getIdentity(), inner.m_rayFromWorld);
        const btTransform to(btQuaternion::getIdentity(), inner.m_rayToWorld);
        btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(o), o->getCollisionShape(),
                                        o->getWorldTransform(), inner);
        return true;
    }
    /// The exact test of a box, ball or capsule at `pose` (false for a mesh, which it leaves to
    /// Bullet). A shape the ray starts inside is not reported.
    bool shapeTest(ColliderEntry& e, const btCollisionObject* o, const btTransform& pose) {
        switch (e.collider->shape()) {
            case Collider::Shape::Box: boxTest(e, o, pose); return true;
            case Collider::Shape::Sphere: {
                const auto& ball = static_cast<const btSphereShape&>(*e.shape);
                roundTest(e, o, pose, ball.getRadius(), 0.0f);
                return true;
            }
            case Collider::Shape::Capsule:
            case Collider::Shape::Controller: {
                const auto& capsule = static_cast<const btCapsuleShape&>(*e.shape);
                roundTest(e, o, pose, capsule.getRadius(), capsule.getHalfHeight());
                return true;
            }
            case Collider::Shape::Mesh: return false;
        }
        return false;
    }
    /// A capsule of `radius` round the segment from −halfHeight to +halfHeight on the pose's Y
    /// axis (a ball when that is 0): the ray enters the nearest of the side and the two ends.
    void roundTest(ColliderEntry& e, const btCollisionObject* o, const btTransform& pose, float radius, float halfHeight) {
        const btVector3 a = pose.invXform(inner.m_rayFromWorld);
        const btVector3 d = pose.invXform(inner.m_rayToWorld) - a;
        const float r2 = radius * radius;
        const float y = std::clamp(a.y(), -halfHeight, halfHeight);
        if ((a - btVector3(0, y, 0)).length2() <= r2) return;  // starts inside: not reported
        float best = inner.m_closestHitFraction;
        btVector3 normal(0, 0, 0);
        bool found = false;
        const float side = d.x() * d.x() + d.z() * d.z();
        if (halfHeight > 0.0f && side > 1e-12f) {
            const float half = a.x() * d.x() + a.z() * d.z();
            const float disc = half * half - side * (a.x() * a.x() + a.z() * a.z() - r2);
            if (disc >= 0.0f) {
                const float t = (-half - std::sqrt(disc)) / side;
                const float at = a.y() + t * d.y();
                if (t >= 0.0f && t < best && std::fabs(at) <= halfHeight) {
                    best = t;
                    normal = btVector3(a.x() + t * d.x(), 0, a.z() + t * d.z());
                    found = true;
                }
            }
        }
        const float dd = d.length2();
        for (const float end : {-halfHeight, halfHeight}) {
            const btVector3 m = a - btVector3(0, end, 0);
            const float half = m.dot(d);
            const float disc = half * half - dd * (m.length2() - r2);
            if (disc < 0.0f) continue;
            const float t = (-half - std::sqrt(disc)) / dd;
            if (t < 0.0f || t >= best) continue;
            best = t;
            normal = m + d * t;
            found = true;
            if (halfHeight == 0.0f) break;
        }
        if (!found) return;
        inner.m_closestHitFraction = best;
        inner.m_collisionObject = o;
        inner.m_hitNormalWorld = pose.getBasis() * normal;
        inner.m_hitPointWorld = inner.m_rayFromWorld.lerp(inner.m_rayToWorld, best);
        inner.hit = &e;
    }
    /// Where the ray enters the box, as a fraction of the ray, or a value above 1 when it misses it
    /// within the closest hit so far.
    float entry(const btDbvtVolume& box) const {
        float enter = 0.0f, leave = inner.m_closestHitFraction;
        for (int i = 0; i < 3; ++i) {
            const float lo = box.Mins()[i] - origin[i];
            const float hi = box.Maxs()[i] - origin[i];
            if (delta[i] == 0.0f) {
                if (lo > 0.0f || hi < 0.0f) return 2.0f;
                continue;
            }
            float t0 = lo * inverse[i];
            float t1 = hi * inverse[i];
            if (t0 > t1) std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
            if (enter > leave) return 2.0f;
        }
        return enter;
    }
    void walk(const btDbvtBroadphase& broadphase) {
        origin = inner.m_rayFromWorld;
        delta = inner.m_rayToWorld - origin;
        for (int i = 0; i < 3; ++i) inverse[i] = delta[i] == 0.0f ? 0.0f : 1.0f / delta[i];
        stack.clear();
        stack.reserve(64);  // one allocation a ray; a walk rarely holds more
        for (const btDbvt& tree : broadphase.m_sets) {
            if (!tree.m_root) continue;
            if (const float t = entry(tree.m_root->volume); t <= 1.0f) stack.push_back({tree.m_root, t});
        }
        while (!stack.empty()) {
            const Visit v = stack.back();
            stack.pop_back();
            if (v.enter >= inner.m_closestHitFraction) continue;
            if (v.node->isleaf()) {
                process(static_cast<const btBroadphaseProxy*>(v.node->data));
                continue;
            }
            const float t0 = entry(v.node->childs[0]->volume);
            const float t1 = entry(v.node->childs[1]->volume);
            // The nearer child goes on top, so it is looked into first.
            const int nearer = t1 < t0 ? 1 : 0;
            const float tNear = nearer ? t1 : t0;
            const float tFar = nearer ? t0 : t1;
            if (tFar <= 1.0f) stack.push_back({v.node->childs[1 - nearer], tFar});
            if (tNear <= 1.0f) stack.push_back({v.node->childs[nearer], tNear});
        }
    }
    void boxTest(ColliderEntry& e, const btCollisionObject* o, const btTransform& pose) {
        const btVector3 h = static_cast<const btBoxShape&>(*e.shape).getHalfExtentsWithMargin();
        const btVector3 a = pose.invXform(inner.m_rayFromWorld);
        const btVector3 d = pose.invXform(inner.m_rayToWorld) - a;
        float enter = 0.0f, leave = 1.0f;
        int axis = -1;
        for (int i = 0; i < 3; ++i) {
            if (std::fabs(d[i]) < 1e-12f) {
                if (std::fabs(a[i]) > h[i]) return;
                continue;
            }
            float t0 = (-h[i] - a[i]) / d[i];
            float t1 = (h[i] - a[i]) / d[i];
            if (t0 > t1) std::swap(t0, t1);
            if (t0 > enter) {
                enter = t0;
                axis = i;
            }
            leave = std::min(leave, t1);
            if (enter > leave) return;
        }
        if (axis < 0) return;  // starts inside: not reported
        if (enter >= inner.m_closestHitFraction) return;
        btVector3 n(0, 0, 0);
        n[axis] = d[axis] < 0.0f ? 1.0f : -1.0f;
        inner.m_closestHitFraction = enter;
        inner.m_collisionObject = o;
        inner.m_hitNormalWorld = pose.getBasis() * n;
        inner.m_hitPointWorld = inner.m_rayFromWorld.lerp(inner.m_rayToWorld, enter);
        inner.hit = &e;
    }
    RayCallback& inner;  ///< holds the closest hit so far

    /// A node to look into and where the ray enters it.
    struct Visit {
        const btDbvtNode* node;
        float enter;
    };
    btVector3 origin, delta, inverse;  ///< the ray, for `walk`
    std::vector<Visit> stack;          ///< nodes still to look into
};

bool PhysicsWorld::Impl::hitsTriggers(QueryTriggers q) const {
    if (q == QueryTriggers::Collide) return true;
    if (q == QueryTriggers::Ignore) return false;
    return runtime.settings().queriesHitTriggers;
}

btTransform PhysicsWorld::Impl::shapePose(const ColliderEntry& e) const {
    if (e.own) return e.own->getWorldTransform();
    const BodyEntry& b = *e.body;
    for (std::size_t i = 0; i < b.children.size(); ++i) {
        if (b.children[i] == &e) return b.body->getWorldTransform() * b.compound->getChildTransform(static_cast<int>(i));
    }
    return colliderPose(*e.collider);
}

bool PhysicsWorld::Impl::contains(const ColliderEntry& e, const btVector3& point) const {
    const btVector3 p = shapePose(e).invXform(point);
    switch (e.collider->shape()) {
        case Collider::Shape::Box: {
            const btVector3 h = static_cast<const btBoxShape&>(*e.shape).getHalfExtentsWithMargin();
            return std::fabs(p.x()) <= h.x() && std::fabs(p.y()) <= h.y() && std::fabs(p.z()) <= h.z();
        }
        case Collider::Shape::Sphere:
            return p.length() <= static_cast<const btSphereShape&>(*e.shape).getRadius();
        case Collider::Shape::Capsule:
        case Collider::Shape::Controller: {
            const auto& cap = static_cast<const btCapsuleShape&>(*e.shape);
            const float hh = cap.getHalfHeight();
            const btVector3 axis(0, std::clamp(p.y(), -hh, hh), 0);
            return (p - axis).length() <= cap.getRadius();
        }
        case Collider::Shape::Mesh: return false;  // a triangle soup has no inside
    }
    return false;
}

RaycastHit PhysicsWorld::Impl::makeHit(const ColliderEntry& e, const btVector3& point, const btVector3& normal,
                                       float distance) {
    RaycastHit h;
    h.collider = e.collider;
    h.body = bodyOf(e);
    h.object = &objectOf(e);
    h.point = fromBt(point);
    h.normal = fromBt(normal.length2() > 0 ? normal.normalized() : normal);
    h.distance = distance;
    return h;
}

std::optional<RaycastHit> PhysicsWorld::Impl::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                      LayerMask mask, QueryTriggers triggers, bool levelOnly) {
    const float len = length(direction);
    if (!(len > 0.0f) || !(maxDistance > 0.0f)) return std::nullopt;
    sync();
    const float reach = std::min(maxDistance, kLongestQuery);
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + direction * (reach / len));
    RayCallback cb(*this, from, to, mask, hitsTriggers(triggers), levelOnly);
    RayWalk walk(cb);
    walk.walk(broadphase);
    if (!cb.hit) return std::nullopt;
    return makeHit(*cb.hit, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * reach);
}

std::optional<RaycastHit> PhysicsWorld::Impl::sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                         float maxDistance, LayerMask mask, QueryTriggers triggers) {
    const float len = length(direction);
    if (!(len > 0.0f) || !(maxDistance > 0.0f) || !(radius > 0.0f)) return std::nullopt;
    sync();
    const float reach = std::min(maxDistance, kLongestQuery);
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + direction * (reach / len));
    const bool hitTriggers = hitsTriggers(triggers);
    btSphereShape sphere(radius);
    auto sweep = [&](float length) -> std::optional<RaycastHit> {
        const btVector3 end = toBt(origin + direction * (length / len));
        SweepCallback cb(*this, from, end, mask, hitTriggers);
        world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                              btTransform(btQuaternion::getIdentity(), end), cb);
        if (!cb.hit) return std::nullopt;
        return makeHit(*cb.hit, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * length);
    };
    // The sphere meets a shape no later than its centre's ray does: sweep only that far first.
    // Only when that finds nothing (a shape the sphere starts in but its centre does not) is the
    // whole length swept.
    RayCallback bound(*this, from, to, mask, hitTriggers);
    RayWalk walk(bound);
    walk.walk(broadphase);
    if (bound.hit) {
        const float near = std::min(reach, bound.m_closestHitFraction * reach + kSweepSlack);
        if (auto hit = sweep(near)) return hit;
    }
    return sweep(reach);
}

}  // namespace engine
