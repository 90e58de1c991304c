#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/Runtime.h"

namespace engine {

namespace {

PhysicsWorld* g_current = nullptr;  ///< the world made last

constexpr int kColliderObject = 1;  ///< user index of a static or trigger collider's own object
constexpr int kBodyObject = 2;      ///< user index of a rigid body
constexpr float kTouchDistance = 0.01f;  ///< contact points farther apart than this do not touch
constexpr float kLongestQuery = 1.0e5f;  ///< "unlimited" queries stop here, metres
constexpr float kSweepSlack = 1.0e-3f;   ///< metres a bounded sweep runs past its centre ray's hit
constexpr int kRebalanceAfter = 64;      ///< static colliders placed at once that rebalance the broadphase

btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
Quat fromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

btTransform poseOf(const Transform& t) { return btTransform(toBt(t.rotation()), toBt(t.position())); }

float maxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

bool isIdentity(const btTransform& t) {
    constexpr float kTiny = 1e-5f;
    const btQuaternion q = t.getRotation();
    return t.getOrigin().length2() < kTiny * kTiny && std::fabs(std::fabs(q.w()) - 1.0f) < kTiny;
}

/// The layer matrix (as filter groups and masks), and no pairs between level geometry and
/// anything else that cannot move (other level geometry, trigger volumes): those never report.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0) return false;
        if ((p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) return false;
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (!a || !b) return true;
        const bool aFixed = a->getUserIndex() == kColliderObject;
        const bool bFixed = b->getUserIndex() == kColliderObject;
        return !(aFixed && bFixed);
    }
};

}  // namespace

struct PhysicsWorld::Impl {
    struct BodyEntry;

    struct ColliderEntry {
        Collider* collider = nullptr;              ///< the component
        std::unique_ptr<btCollisionShape> shape;   ///< built from the component's fields and scale
        std::unique_ptr<btCollisionObject> own;    ///< static or trigger object (null: in a body)
        BodyEntry* body = nullptr;                 ///< the body holding the shape, if any
        bool dirty = true;                         ///< shape or placement must be rebuilt
    };

    struct BodyEntry {
        Rigidbody* rigidbody = nullptr;            ///< the component
        std::unique_ptr<btCompoundShape> compound; ///< its colliders' shapes, in body space
        std::unique_ptr<btRigidBody> body;         ///< the simulated body
        std::vector<ColliderEntry*> children;      ///< compound child i is children[i]
        bool dirty = true;                         ///< compound, mass or flags must be rebuilt
        bool inWorld = false;                      ///< added to the dynamics world
        bool direct = false;                       ///< the body uses its only child's shape itself
    };

    /// A touching pair of one step, keyed by the two entries (lower address first).
    struct Touch {
        Ref<Collider> a;  ///< first collider
        Ref<Collider> b;  ///< second collider
        Vec3 point;       ///< a world point of the touch
        Vec3 normal;      ///< from b towards a
    };
    using PairKey = std::pair<const ColliderEntry*, const ColliderEntry*>;

    enum class TriggerPhase { Entered, Stayed, Exited };
    struct TriggerNote {
        TriggerPhase phase;  ///< which hook
        Ref<Collider> trigger;
        Ref<Collider> other;
    };

    explicit Impl(Runtime& r) : runtime(r) {
        world.setGravity(toBt(r.settings().gravity));
        world.getPairCache()->setOverlapFilterCallback(&pairFilter);
    }

    ~Impl() {
        for (auto& [rb, b] : bodies) {
            if (b->inWorld) world.removeRigidBody(b->body.get());
        }
        for (auto& [c, e] : colliders) {
            if (e->own) world.removeCollisionObject(e->own.get());
        }
    }

    Runtime& runtime;
    PairFilter pairFilter;  ///< declared before the broadphase so it outlives it
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::unordered_map<const Collider*, std::unique_ptr<ColliderEntry>> colliders;
    std::unordered_map<const Rigidbody*, std::unique_ptr<BodyEntry>> bodies;
    bool topologyDirty = false;                  ///< some collider or body needs placing
    std::map<PairKey, Touch> touching;           ///< non-trigger pairs touching after the last step
    std::map<PairKey, Touch> overlapping;        ///< (trigger, other) pairs after the last step

    int groupOf(int layer) const { return static_cast<int>(1u << (layer & 31)); }
    int maskOf(int layer) const {
        return static_cast<int>(runtime.settings().collisionMatrix[static_cast<std::size_t>(layer & 31)]);
    }

    // ---- building ----

    std::unique_ptr<btCollisionShape> buildShape(const Collider& c) const {
        const Vec3 s = c.transform().lossyScale();
        switch (c.shape()) {
            case Collider::Shape::Box: {
                const Vec3 size = static_cast<const BoxCollider&>(c).size();
                const btVector3 half(std::fabs(size.x * s.x) * 0.5f, std::fabs(size.y * s.y) * 0.5f,
                                     std::fabs(size.z * s.z) * 0.5f);
                return std::make_unique<btBoxShape>(half);
            }
            case Collider::Shape::Sphere: {
                const float r = static_cast<const SphereCollider&>(c).radius() * std::max(maxAbs(s.x, s.y), std::fabs(s.z));
                return std::make_unique<btSphereShape>(std::max(r, 0.0f));
            }
            case Collider::Shape::Capsule: {
                const auto& cap = static_cast<const CapsuleCollider&>(c);
                const float r = std::max(cap.radius() * maxAbs(s.x, s.z), 0.0f);
                const float h = cap.height() * std::fabs(s.y);
                return std::make_unique<btCapsuleShape>(r, std::max(h - 2.0f * r, 0.0f));
            }
        }
        return std::make_unique<btSphereShape>(0.0f);
    }

    static btTransform colliderPose(const Collider& c) {
        const Transform& t = c.transform();
        return btTransform(toBt(t.rotation()), toBt(t.transformPoint(c.center())));
    }

    BodyEntry* desiredBody(const ColliderEntry& e) const {
        if (e.collider->isTrigger()) return nullptr;
        Rigidbody* rb = e.collider->attachedRigidbody();
        if (!rb) return nullptr;
        auto it = bodies.find(rb);
        return it == bodies.end() ? nullptr : it->second.get();
    }

    void unplace(ColliderEntry& e) {
        if (e.body) {
            auto& list = e.body->children;
            list.erase(std::remove(list.begin(), list.end(), &e), list.end());
            e.body->dirty = true;
            e.body = nullptr;
        }
        if (e.own) {
            world.removeCollisionObject(e.own.get());
            e.own.reset();
        }
    }

    void place(ColliderEntry& e, BodyEntry* body) {
        e.shape = buildShape(*e.collider);
        e.dirty = false;
        if (body) {
            e.body = body;
            body->children.push_back(&e);
            body->dirty = true;
            return;
        }
        e.own = std::make_unique<btCollisionObject>();
        e.own->setCollisionShape(e.shape.get());
        e.own->setWorldTransform(colliderPose(*e.collider));
        e.own->setUserIndex(kColliderObject);
        e.own->setUserPointer(&e);
        const int layer = e.collider->object().layer();
        e.own->setUserIndex2(layer);
        if (e.collider->isTrigger()) {
            e.own->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
            e.own->setActivationState(DISABLE_DEACTIVATION);
            e.own->setUserIndex3(1);
        } else {
            e.own->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            e.own->setUserIndex3(0);
        }
        world.addCollisionObject(e.own.get(), groupOf(layer), maskOf(layer));
    }

    /// Rebuilds a body's compound from its children; its velocity is kept.
    void rebuildBody(BodyEntry& b) {
        if (b.inWorld) {
            world.removeRigidBody(b.body.get());
            b.inWorld = false;
        }
        b.dirty = false;
        const Rigidbody& rb = *b.rigidbody;
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
        const btTransform bodyPose = poseOf(rb.transform());
        const btTransform toBody = bodyPose.inverse();
        for (ColliderEntry* child : b.children) {
            compound->addChildShape(toBody * colliderPose(*child->collider), child->shape.get());
        }
        // One collider at the body's own pose: skip the compound, whose pair tests cost more.
        b.direct = b.children.size() == 1 && isIdentity(compound->getChildTransform(0));
        b.body->setCollisionShape(b.direct ? b.children.front()->shape.get() : compound.get());
        b.compound = std::move(compound);
        b.body->setWorldTransform(bodyPose);
        b.body->setInterpolationWorldTransform(bodyPose);
        if (rb.isKinematic()) {
            b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            b.body->setMassProps(0.0f, btVector3(0, 0, 0));
            b.body->setActivationState(DISABLE_DEACTIVATION);
        } else {
            b.body->setCollisionFlags(b.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            btVector3 inertia(0, 0, 0);
            if (!b.children.empty()) b.compound->calculateLocalInertia(rb.mass(), inertia);
            b.body->setMassProps(rb.mass(), inertia);
            if (b.body->getActivationState() == DISABLE_DEACTIVATION) b.body->forceActivationState(ACTIVE_TAG);
        }
        b.body->updateInertiaTensor();
        if (b.children.empty()) return;
        const int layer = rb.object().layer();
        b.body->setUserIndex2(layer);
        world.addRigidBody(b.body.get(), groupOf(layer), maskOf(layer));
        b.inWorld = true;
        applyGravitySetting(b);
        b.body->activate(true);
    }

    void applyGravitySetting(BodyEntry& b) {
        if (b.rigidbody->useGravity()) {
            b.body->setFlags(b.body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            b.body->setGravity(world.getGravity());
        } else {
            b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b.body->setGravity(btVector3(0, 0, 0));
        }
    }

    /// Places every collider that changed and rebuilds the bodies that changed.
    void sync() {
        if (!topologyDirty) return;
        topologyDirty = false;
        int placedOwn = 0;
        for (auto& [c, e] : colliders) {
            BodyEntry* want = desiredBody(*e);
            if (!e->dirty && e->body == want && (want || e->own)) continue;
            unplace(*e);
            place(*e, want);
            if (!want) ++placedOwn;
        }
        // Level geometry arrives in bulk at a load: rebalance the broadphase trees once.
        if (placedOwn >= kRebalanceAfter) broadphase.optimize();
        for (auto& [rb, b] : bodies) {
            if (b->dirty) rebuildBody(*b);
        }
    }

    // ---- who is who ----

    /// The collider behind a Bullet object and (for a body) the compound child index.
    static ColliderEntry* resolve(const btCollisionObject* o, int child) {
        if (!o) return nullptr;
        if (o->getUserIndex() == kColliderObject) return static_cast<ColliderEntry*>(o->getUserPointer());
        if (o->getUserIndex() != kBodyObject) return nullptr;
        auto* b = static_cast<BodyEntry*>(o->getUserPointer());
        if (child >= 0 && child < static_cast<int>(b->children.size())) return b->children[static_cast<std::size_t>(child)];
        return b->children.size() == 1 ? b->children.front() : nullptr;
    }

    /// The world pose of a collider's shape as Bullet has it.
    btTransform shapePose(const ColliderEntry& e) const {
        if (e.own) return e.own->getWorldTransform();
        const BodyEntry& b = *e.body;
        for (std::size_t i = 0; i < b.children.size(); ++i) {
            if (b.children[i] == &e) return b.body->getWorldTransform() * b.compound->getChildTransform(static_cast<int>(i));
        }
        return colliderPose(*e.collider);
    }

    /// Whether a world point lies inside the collider's shape.
    bool contains(const ColliderEntry& e, const btVector3& point) const {
        const btVector3 p = shapePose(e).invXform(point);
        switch (e.collider->shape()) {
            case Collider::Shape::Box: {
                const btVector3 h = static_cast<const btBoxShape&>(*e.shape).getHalfExtentsWithMargin();
                return std::fabs(p.x()) <= h.x() && std::fabs(p.y()) <= h.y() && std::fabs(p.z()) <= h.z();
            }
            case Collider::Shape::Sphere:
                return p.length() <= static_cast<const btSphereShape&>(*e.shape).getRadius();
            case Collider::Shape::Capsule: {
                const auto& cap = static_cast<const btCapsuleShape&>(*e.shape);
                const float hh = cap.getHalfHeight();
                const btVector3 axis(0, std::clamp(p.y(), -hh, hh), 0);
                return (p - axis).length() <= cap.getRadius();
            }
        }
        return false;
    }

    static Rigidbody* bodyOf(const ColliderEntry& e) { return e.body ? e.body->rigidbody : nullptr; }
    static SceneObject& objectOf(const ColliderEntry& e) {
        return e.body ? e.body->rigidbody->object() : e.collider->object();
    }

    /// Takes a collider's shape out of the world and out of its body, and forgets its pairs; the
    /// body's compound still points at the shape, so it is rebuilt before the shape goes.
    void takeOut(ColliderEntry& e) {
        BodyEntry* body = e.body;
        unplace(e);
        if (body) rebuildBody(*body);
        forgetPairs(&e);
    }

    void forgetPairs(const ColliderEntry* e) {
        for (auto* m : {&touching, &overlapping}) {
            for (auto it = m->begin(); it != m->end();) {
                if (it->first.first == e || it->first.second == e) it = m->erase(it);
                else ++it;
            }
        }
    }

    // ---- the step ----

    void beforeStep() {
        sync();
        for (auto& [rb, b] : bodies) {
            if (b->inWorld && b->rigidbody->isKinematic()) b->body->setWorldTransform(poseOf(b->rigidbody->transform()));
        }
        for (auto& [c, e] : colliders) {
            if (e->own && e->collider->isTrigger()) e->own->setWorldTransform(colliderPose(*e->collider));
        }
    }

    void writeBack() {
        for (auto& [rb, b] : bodies) {
            if (!b->inWorld || b->rigidbody->isKinematic() || !b->body->isActive()) continue;
            const btTransform& t = b->body->getWorldTransform();
            b->rigidbody->transform().setPositionAndRotation(fromBt(t.getOrigin()), fromBt(t.getRotation()));
        }
    }

    void collect(std::map<PairKey, Touch>& touchNow, std::map<PairKey, Touch>& overlapNow) {
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            for (int k = 0; k < m->getNumContacts(); ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                if (pt.getDistance() > kTouchDistance) continue;
                ColliderEntry* a = resolve(m->getBody0(), pt.m_index0);
                ColliderEntry* b = resolve(m->getBody1(), pt.m_index1);
                if (!a || !b || a == b) continue;
                const bool ta = a->collider->isTrigger();
                const bool tb = b->collider->isTrigger();
                if (ta && tb) continue;
                if (ta || tb) {
                    ColliderEntry* trig = ta ? a : b;
                    ColliderEntry* other = ta ? b : a;
                    if (!other->body) continue;  // triggers hear bodies, not level geometry
                    overlapNow.try_emplace(PairKey{trig, other}, Touch{trig->collider, other->collider, {}, {}});
                    continue;
                }
                const Vec3 point = fromBt(pt.getPositionWorldOnB());
                const Vec3 normal = fromBt(pt.m_normalWorldOnB);  // from b towards a
                if (a < b) touchNow.try_emplace(PairKey{a, b}, Touch{a->collider, b->collider, point, normal});
                else touchNow.try_emplace(PairKey{b, a}, Touch{b->collider, a->collider, point, -normal});
            }
        }
    }

    /// Calls `hook` on every live component of `object`.
    template <class F>
    void toComponents(SceneObject& object, const char* hook, F&& f) {
        std::vector<Ref<Component>> list;
        list.reserve(object.components().size());
        for (const auto& c : object.components()) list.emplace_back(c.get());
        for (const Ref<Component>& r : list) {
            Component* c = r.get();
            if (!c || c->isDoomed() || !c->isActiveAndEnabled()) continue;
            runtime.callHook(*c, hook, [&] { f(*c); });
        }
    }

    static bool usable(const Ref<Collider>& r) { return r && !r->isDoomed(); }

    void deliverTrigger(const TriggerNote& note) {
        static constexpr const char* kNames[] = {"triggerEntered", "triggerStayed", "triggerExited"};
        const char* hook = kNames[static_cast<int>(note.phase)];
        auto call = [&](Component& c, Collider& other) {
            switch (note.phase) {
                case TriggerPhase::Entered: c.triggerEntered(other); break;
                case TriggerPhase::Stayed: c.triggerStayed(other); break;
                case TriggerPhase::Exited: c.triggerExited(other); break;
            }
        };
        if (!usable(note.trigger) || !usable(note.other)) return;
        toComponents(note.trigger->object(), hook, [&](Component& c) {
            if (usable(note.other)) call(c, *note.other);
        });
        if (!usable(note.trigger) || !usable(note.other)) return;
        toComponents(note.other->object(), hook, [&](Component& c) {
            if (usable(note.trigger)) call(c, *note.trigger);
        });
    }

    /// contactBegan to `self`'s side about `other`.
    void deliverContact(const Ref<Collider>& self, const Ref<Collider>& other, const Vec3& point, const Vec3& normal) {
        if (!usable(self) || !usable(other)) return;
        Rigidbody* selfBody = self->attachedRigidbody();
        Rigidbody* otherBody = other->attachedRigidbody();
        SceneObject& receiver = selfBody ? selfBody->object() : self->object();
        Ref<Rigidbody> otherBodyRef(otherBody);
        toComponents(receiver, "contactBegan", [&](Component& c) {
            if (!usable(other)) return;
            Rigidbody* ob = otherBodyRef.get();
            Contact contact{other.get(), ob, ob ? &ob->object() : &other->object(), point, normal};
            c.contactBegan(contact);
        });
    }

    void step(float dt) {
        beforeStep();
        world.stepSimulation(dt, 0, dt);
        writeBack();

        std::map<PairKey, Touch> touchNow;
        std::map<PairKey, Touch> overlapNow;
        collect(touchNow, overlapNow);

        std::vector<Touch> began;
        for (const auto& [key, t] : touchNow) {
            if (!touching.count(key)) began.push_back(t);
        }
        std::vector<TriggerNote> notes;
        for (const auto& [key, t] : overlapNow) {
            notes.push_back({overlapping.count(key) ? TriggerPhase::Stayed : TriggerPhase::Entered, t.a, t.b});
        }
        for (const auto& [key, t] : overlapping) {
            if (!overlapNow.count(key)) notes.push_back({TriggerPhase::Exited, t.a, t.b});
        }
        touching = std::move(touchNow);
        overlapping = std::move(overlapNow);

        for (const TriggerNote& n : notes) deliverTrigger(n);
        for (const Touch& t : began) {
            deliverContact(t.a, t.b, t.point, t.normal);
            deliverContact(t.b, t.a, t.point, -t.normal);
        }
    }

    // ---- queries ----

    bool hitsTriggers(QueryTriggers q) const {
        if (q == QueryTriggers::Collide) return true;
        if (q == QueryTriggers::Ignore) return false;
        return runtime.settings().queriesHitTriggers;
    }

    static bool passes(const btBroadphaseProxy* proxy, LayerMask mask, bool triggers) {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!o) return false;
        if (!mask.contains(o->getUserIndex2())) return false;
        return triggers || o->getUserIndex3() != 1;
    }

    struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
        RayCallback(const Impl& w, const btVector3& from, const btVector3& to, LayerMask m, bool t)
            : ClosestRayResultCallback(from, to), impl(w), mask(m), triggers(t) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override { return passes(proxy, mask, triggers); }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderEntry* e = resolve(r.m_collisionObject, child);
            if (!e || impl.contains(*e, m_rayFromWorld)) return m_closestHitFraction;
            hit = e;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
        const Impl& impl;
        LayerMask mask;
        bool triggers;
        ColliderEntry* hit = nullptr;  ///< the closest accepted collider
    };

    struct SweepCallback : btCollisionWorld::ClosestConvexResultCallback {
        SweepCallback(const Impl& w, const btVector3& from, const btVector3& to, LayerMask m, bool t)
            : ClosestConvexResultCallback(from, to), impl(w), mask(m), triggers(t) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override { return passes(proxy, mask, triggers); }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            ColliderEntry* e = resolve(r.m_hitCollisionObject, child);
            if (!e || r.m_hitFraction <= 0.0f || impl.contains(*e, m_convexFromWorld)) return m_closestHitFraction;
            hit = e;
            return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
        }
        const Impl& impl;
        LayerMask mask;
        bool triggers;
        ColliderEntry* hit = nullptr;  ///< the closest accepted collider
    };

    /// Walks the broadphase along a ray: level boxes (most of a level) get an exact slab test
    /// here, everything else Bullet's own ray test through `inner`.
    struct RayWalk final : btBroadphaseRayCallback {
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
            if (o->getUserIndex() == kColliderObject) {
                auto* e = static_cast<ColliderEntry*>(o->getUserPointer());
                if (e->collider->shape() == Collider::Shape::Box) {
                    boxTest(*e, o);
                    return true;
                }
            }
            const btTransform from(btQuaternion::getIdentity(), inner.m_rayFromWorld);
            const btTransform to(btQuaternion::getIdentity(), inner.m_rayToWorld);
            btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(o), o->getCollisionShape(),
                                            o->getWorldTransform(), inner);
            return true;
        }
        void boxTest(ColliderEntry& e, const btCollisionObject* o) {
            const btTransform& pose = o->getWorldTransform();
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
    };

    static RaycastHit makeHit(const ColliderEntry& e, const btVector3& point, const btVector3& normal, float distance) {
        RaycastHit h;
        h.collider = e.collider;
        h.body = bodyOf(e);
        h.object = &objectOf(e);
        h.point = fromBt(point);
        h.normal = fromBt(normal.length2() > 0 ? normal.normalized() : normal);
        h.distance = distance;
        return h;
    }
};

PhysicsWorld::PhysicsWorld(Runtime& runtime) : impl_(std::make_unique<Impl>(runtime)) {
    if (g_current) log::warning("PhysicsWorld: a second world replaces the current one");
    g_current = this;
    runtime.addSystem(*this);
}

PhysicsWorld::~PhysicsWorld() {
    if (g_current == this) g_current = nullptr;
    if (Runtime::currentOrNull() == &impl_->runtime) impl_->runtime.removeSystem(*this);
}

PhysicsWorld* PhysicsWorld::current() { return g_current; }

void PhysicsWorld::simulatePhysics(float step) {
    if (!(step > 0.0f)) return;
    impl_->step(step);
}

Vec3 PhysicsWorld::gravity() const { return fromBt(impl_->world.getGravity()); }

void PhysicsWorld::addCollider(Collider& collider) {
    auto& slot = impl_->colliders[&collider];
    if (!slot) {
        slot = std::make_unique<Impl::ColliderEntry>();
        slot->collider = &collider;
    }
    slot->dirty = true;
    impl_->topologyDirty = true;
}

void PhysicsWorld::removeCollider(Collider& collider) {
    auto it = impl_->colliders.find(&collider);
    if (it == impl_->colliders.end()) return;
    impl_->takeOut(*it->second);
    impl_->colliders.erase(it);
}

void PhysicsWorld::colliderChanged(Collider& collider) {
    auto it = impl_->colliders.find(&collider);
    if (it == impl_->colliders.end()) return;
    Impl::ColliderEntry& e = *it->second;
    impl_->takeOut(e);
    e.dirty = true;
    impl_->topologyDirty = true;
}

void PhysicsWorld::addBody(Rigidbody& body) {
    auto& slot = impl_->bodies[&body];
    if (!slot) {
        slot = std::make_unique<Impl::BodyEntry>();
        slot->rigidbody = &body;
        btRigidBody::btRigidBodyConstructionInfo info(body.mass(), nullptr, nullptr);
        slot->body = std::make_unique<btRigidBody>(info);
        slot->body->setUserIndex(kBodyObject);
        slot->body->setUserPointer(slot.get());
        slot->body->setUserIndex3(0);
    }
    slot->dirty = true;
    impl_->topologyDirty = true;
}

void PhysicsWorld::removeBody(Rigidbody& body) {
    auto it = impl_->bodies.find(&body);
    if (it == impl_->bodies.end()) return;
    Impl::BodyEntry& b = *it->second;
    if (b.inWorld) impl_->world.removeRigidBody(b.body.get());
    for (Impl::ColliderEntry* child : b.children) {
        child->body = nullptr;
        child->dirty = true;
        impl_->forgetPairs(child);
    }
    impl_->bodies.erase(it);
    impl_->topologyDirty = true;
}

void PhysicsWorld::bodyChanged(Rigidbody& body) {
    auto it = impl_->bodies.find(&body);
    if (it == impl_->bodies.end()) return;
    it->second->dirty = true;
    impl_->topologyDirty = true;
}

void PhysicsWorld::bodyMoved(Rigidbody& body) {
    auto it = impl_->bodies.find(&body);
    if (it == impl_->bodies.end()) return;
    btRigidBody& rb = *it->second->body;
    const btTransform pose = poseOf(body.transform());
    rb.setWorldTransform(pose);
    if (!body.isKinematic()) {
        rb.setInterpolationWorldTransform(pose);
        rb.activate(true);
    }
}

Vec3 PhysicsWorld::velocity(const Rigidbody& body) const {
    auto it = impl_->bodies.find(&body);
    if (it == impl_->bodies.end()) return Vec3::zero();
    return fromBt(it->second->body->getLinearVelocity());
}

void PhysicsWorld::setVelocity(Rigidbody& body, const Vec3& v) {
    auto it = impl_->bodies.find(&body);
    if (it == impl_->bodies.end() || body.isKinematic()) return;
    it->second->body->setLinearVelocity(toBt(v));
    it->second->body->activate(true);
}

void PhysicsWorld::addForce(Rigidbody& body, const Vec3& force, ForceMode mode) {
    auto it = impl_->bodies.find(&body);
    if (it == impl_->bodies.end() || body.isKinematic()) return;
    btRigidBody& rb = *it->second->body;
    const btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force: rb.applyCentralForce(f); break;
        case ForceMode::Impulse: rb.applyCentralImpulse(f); break;
        case ForceMode::Acceleration: rb.applyCentralForce(f * body.mass()); break;
        case ForceMode::VelocityChange: rb.setLinearVelocity(rb.getLinearVelocity() + f); break;
    }
    rb.activate(true);
}

void PhysicsWorld::sleep(Rigidbody& body) {
    auto it = impl_->bodies.find(&body);
    if (it == impl_->bodies.end() || body.isKinematic()) return;
    btRigidBody& rb = *it->second->body;
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.setActivationState(ISLAND_SLEEPING);
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                LayerMask mask, QueryTriggers triggers) {
    const float len = length(direction);
    if (!(len > 0.0f) || !(maxDistance > 0.0f)) return std::nullopt;
    impl_->sync();
    const float reach = std::min(maxDistance, kLongestQuery);
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + direction * (reach / len));
    Impl::RayCallback cb(*impl_, from, to, mask, impl_->hitsTriggers(triggers));
    Impl::RayWalk walk(cb);
    impl_->broadphase.rayTest(from, to, walk);
    if (!cb.hit) return std::nullopt;
    return Impl::makeHit(*cb.hit, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * reach);
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                   float maxDistance, LayerMask mask, QueryTriggers triggers) {
    const float len = length(direction);
    if (!(len > 0.0f) || !(maxDistance > 0.0f) || !(radius > 0.0f)) return std::nullopt;
    impl_->sync();
    const float reach = std::min(maxDistance, kLongestQuery);
    const btVector3 from = toBt(origin);
    const btVector3 to = toBt(origin + direction * (reach / len));
    const bool hitTriggers = impl_->hitsTriggers(triggers);
    btSphereShape sphere(radius);
    auto sweep = [&](float length) -> std::optional<RaycastHit> {
        const btVector3 end = toBt(origin + direction * (length / len));
        Impl::SweepCallback cb(*impl_, from, end, mask, hitTriggers);
        impl_->world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                     btTransform(btQuaternion::getIdentity(), end), cb);
        if (!cb.hit) return std::nullopt;
        return Impl::makeHit(*cb.hit, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * length);
    };
    // The sphere meets a shape no later than its centre's ray does: sweep only that far first.
    // Only when that finds nothing (a shape the sphere starts in but its centre does not) is the
    // whole length swept.
    Impl::RayCallback bound(*impl_, from, to, mask, hitTriggers);
    Impl::RayWalk walk(bound);
    impl_->broadphase.rayTest(from, to, walk);
    if (bound.hit) {
        const float near = std::min(reach, bound.m_closestHitFraction * reach + kSweepSlack);
        if (auto hit = sweep(near)) return hit;
    }
    return sweep(reach);
}

}  // namespace engine
