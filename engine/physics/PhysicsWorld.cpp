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
#include "engine/physics/CharacterController.h"
#include "engine/physics/CharacterMotion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/ControllerHit.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/time/Time.h"
#include "engine/scene/Runtime.h"

namespace engine {

namespace {

PhysicsWorld* g_current = nullptr;  ///< the world made last

constexpr int kColliderObject = 1;  ///< user index of a static or trigger collider's own object
constexpr int kBodyObject = 2;      ///< user index of a rigid body
constexpr int kControllerObject = 3; ///< user index of a character capsule's own object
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
/// A character capsule pairs only with dynamic bodies and trigger volumes: it walks by its own
/// sweeps, so solid things that do not move by the simulation have nothing to tell it.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0) return false;
        if ((p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) return false;
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (!a || !b) return true;
        const bool aController = a->getUserIndex() == kControllerObject;
        const bool bController = b->getUserIndex() == kControllerObject;
        if (aController || bController) {
            const btCollisionObject* other = aController ? b : a;
            if (other->getUserIndex() == kControllerObject) return false;
            return !other->hasContactResponse() || !other->isStaticOrKinematicObject();
        }
        const bool aFixed = a->getUserIndex() == kColliderObject;
        const bool bFixed = b->getUserIndex() == kColliderObject;
        return !(aFixed && bFixed);
    }
};

/// A static triangle mesh's own copy of the triangles (Bullet's shape only points at them).
struct TriangleData {
    std::vector<btScalar> vertices;  ///< x, y, z per vertex, scaled
    std::vector<int> indices;        ///< three per triangle
    std::unique_ptr<btTriangleIndexVertexArray> array;  ///< Bullet's view of the two above
};

}  // namespace

struct PhysicsWorld::Impl {
    struct BodyEntry;

    struct ColliderEntry {
        Collider* collider = nullptr;              ///< the component
        std::unique_ptr<TriangleData> triangles;   ///< a mesh collider's triangles (outlive the shape)
        std::unique_ptr<btCollisionShape> shape;   ///< built from the component's fields and scale
        std::unique_ptr<btCollisionObject> own;    ///< static, trigger or capsule object (null: in a body)
        BodyEntry* body = nullptr;                 ///< the body holding the shape, if any
        bool dirty = true;                         ///< shape or placement must be rebuilt
        bool placed = false;                       ///< place() ran since the last unplace()
        bool refused = false;                      ///< placed as nothing: a mesh under a dynamic body
    };

    /// Where a collider belongs: in a body, on its own (null), or nowhere (refused).
    struct Placement {
        BodyEntry* body = nullptr;  ///< the holding body, if any
        bool refused = false;       ///< it cannot be simulated where it is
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

    /// The collider's shape (null: nothing to collide with); a mesh's triangles go to `triangles`.
    std::unique_ptr<btCollisionShape> buildShape(const Collider& c, std::unique_ptr<TriangleData>& triangles) const {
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
            case Collider::Shape::Mesh: return buildMesh(static_cast<const MeshCollider&>(c), s, triangles);
            case Collider::Shape::Controller: {
                const auto& cc = static_cast<const CharacterController&>(c);
                const float r = controllerRadius(cc);
                return std::make_unique<btCapsuleShape>(r, std::max(cc.height() - 2.0f * r, 0.0f));
            }
        }
        return std::make_unique<btSphereShape>(0.0f);
    }

    /// A capsule's radius as used: a bad one is logged and replaced.
    static float controllerRadius(const CharacterController& cc) {
        if (cc.radius() > 0.0f && std::isfinite(cc.radius())) return cc.radius();
        log::error(cc.displayName() + " field radius: must be above zero (is " + std::to_string(cc.radius()) +
                   "); 0.5 used");
        return 0.5f;
    }

    static std::unique_ptr<btCollisionShape> buildMesh(const MeshCollider& mc, const Vec3& scale,
                                                       std::unique_ptr<TriangleData>& out) {
        const Mesh* mesh = mc.mesh().get();
        if (!mesh) return nullptr;
        auto data = std::make_unique<TriangleData>();
        data->vertices.reserve(mesh->vertices.size() * 3);
        for (const Vec3& v : mesh->vertices) data->vertices.insert(data->vertices.end(), {v.x * scale.x, v.y * scale.y, v.z * scale.z});
        const auto count = static_cast<std::uint32_t>(mesh->vertices.size());
        int skipped = 0;
        for (const auto& list : mesh->submeshes) {
            for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
                if (list[i] >= count || list[i + 1] >= count || list[i + 2] >= count) {
                    ++skipped;
                    continue;
                }
                data->indices.insert(data->indices.end(), {static_cast<int>(list[i]), static_cast<int>(list[i + 1]),
                                                           static_cast<int>(list[i + 2])});
            }
        }
        if (skipped > 0) {
            log::error(mc.displayName() + " field mesh: " + std::to_string(skipped) + " triangles of mesh '" + mesh->name +
                       "' point past its " + std::to_string(count) + " vertices; left out");
        }
        if (data->indices.empty()) {
            log::warning(mc.displayName() + " field mesh: mesh '" + mesh->name + "' has no triangles; collides with nothing");
            return nullptr;
        }
        data->array = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(data->indices.size() / 3), data->indices.data(), static_cast<int>(3 * sizeof(int)),
            static_cast<int>(count), data->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
        auto shape = std::make_unique<btBvhTriangleMeshShape>(data->array.get(), true, true);
        out = std::move(data);
        return shape;
    }

    static btTransform colliderPose(const Collider& c) {
        const Transform& t = c.transform();
        return btTransform(toBt(t.rotation()), toBt(t.transformPoint(c.center())));
    }

    /// The pose of a character capsule: upright, around its centre.
    static btTransform controllerPose(const Collider& c) {
        return btTransform(btQuaternion::getIdentity(), toBt(c.transform().transformPoint(c.center())));
    }

    /// A trigger volume (a capsule controller never is one, whatever its flag says).
    static bool isTriggerEntry(const ColliderEntry& e) {
        return e.collider->isTrigger() && e.collider->shape() != Collider::Shape::Controller;
    }

    Placement desiredPlacement(const ColliderEntry& e) const {
        if (isTriggerEntry(e) || e.collider->shape() == Collider::Shape::Controller) return {};
        Rigidbody* rb = e.collider->attachedRigidbody();
        if (!rb) return {};
        auto it = bodies.find(rb);
        if (it == bodies.end()) return {};
        if (e.collider->shape() == Collider::Shape::Mesh && !rb->isKinematic()) return {nullptr, true};
        return {it->second.get(), false};
    }

    void unplace(ColliderEntry& e) {
        e.placed = false;
        e.refused = false;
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

    void place(ColliderEntry& e, const Placement& where) {
        e.dirty = false;
        e.placed = true;
        e.shape.reset();
        e.triangles.reset();
        if (where.refused) {
            e.refused = true;
            Rigidbody* rb = e.collider->attachedRigidbody();
            log::error(e.collider->displayName() + ": under the dynamic Rigidbody of " +
                       (rb ? rb->object().displayName() : std::string("?")) +
                       "; a triangle mesh cannot be simulated, so it is left out (make the body kinematic or "
                       "use box, sphere or capsule colliders)");
            return;
        }
        e.shape = buildShape(*e.collider, e.triangles);
        if (!e.shape) {
            e.body = where.body;  // remembered (as no child) so the empty shape is not rebuilt at every sync
            return;
        }
        if (where.body) {
            e.body = where.body;
            where.body->children.push_back(&e);
            where.body->dirty = true;
            return;
        }
        e.own = std::make_unique<btCollisionObject>();
        e.own->setCollisionShape(e.shape.get());
        e.own->setUserPointer(&e);
        const int layer = e.collider->object().layer();
        e.own->setUserIndex2(layer);
        if (e.collider->shape() == Collider::Shape::Controller) {
            e.own->setWorldTransform(controllerPose(*e.collider));
            e.own->setUserIndex(kControllerObject);
            e.own->setUserIndex3(0);
            e.own->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
            e.own->setActivationState(DISABLE_DEACTIVATION);
            world.addCollisionObject(e.own.get(), groupOf(layer), maskOf(layer));
            return;
        }
        e.own->setWorldTransform(colliderPose(*e.collider));
        e.own->setUserIndex(kColliderObject);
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
            const Placement want = desiredPlacement(*e);
            if (!e->dirty && e->placed && e->body == want.body && e->refused == want.refused) continue;
            unplace(*e);
            place(*e, want);
            if (!want.body) ++placedOwn;
        }
        // Level geometry arrives in bulk at a load: rebalance the broadphase trees once.
        if (placedOwn >= kRebalanceAfter) broadphase.optimize();
        for (auto& [rb, b] : bodies) {
            if (b->dirty) rebuildBody(*b);
        }
    }

    // ---- who is who ----

    /// The collider behind a Bullet object, given Bullet's shape part and index of the touch: a
    /// part of −1 comes with a compound child index, a part of 0 or more with a triangle (of the
    /// body's mesh collider).
    static ColliderEntry* resolve(const btCollisionObject* o, int part, int index) {
        if (!o) return nullptr;
        const int kind = o->getUserIndex();
        if (kind == kColliderObject || kind == kControllerObject) return static_cast<ColliderEntry*>(o->getUserPointer());
        if (kind != kBodyObject) return nullptr;
        auto* b = static_cast<BodyEntry*>(o->getUserPointer());
        if (part >= 0) {
            for (ColliderEntry* c : b->children) {
                if (c->collider->shape() == Collider::Shape::Mesh) return c;
            }
        }
        if (index >= 0 && index < static_cast<int>(b->children.size())) return b->children[static_cast<std::size_t>(index)];
        return b->children.size() == 1 ? b->children.front() : nullptr;
    }
    static ColliderEntry* resolve(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info) {
        return info ? resolve(o, info->m_shapePart, info->m_triangleIndex) : resolve(o, -1, -1);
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
            if (!e->own) continue;
            if (e->own->getUserIndex() == kControllerObject) e->own->setWorldTransform(controllerPose(*e->collider));
            else if (e->collider->isTrigger()) e->own->setWorldTransform(colliderPose(*e->collider));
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
                ColliderEntry* a = resolve(m->getBody0(), pt.m_partId0, pt.m_index0);
                ColliderEntry* b = resolve(m->getBody1(), pt.m_partId1, pt.m_index1);
                if (!a || !b || a == b) continue;
                const bool ta = isTriggerEntry(*a);
                const bool tb = isTriggerEntry(*b);
                if (ta && tb) continue;
                if (ta || tb) {
                    ColliderEntry* trig = ta ? a : b;
                    ColliderEntry* other = ta ? b : a;
                    // Triggers hear bodies and character capsules, not level geometry.
                    if (!other->body && other->collider->shape() != Collider::Shape::Controller) continue;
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

    // ---- character capsules ----

    struct ControllerContact {
        Ref<Collider> collider;  ///< what the capsule met
        Ref<Rigidbody> body;     ///< its attached body, if any
        Vec3 point;              ///< world point of the touch
        Vec3 normal;             ///< towards the capsule
    };

    ControllerMove moveController(CharacterController& cc, const Vec3& motion) {
        sync();
        auto it = colliders.find(&cc);
        if (it == colliders.end() || !it->second->own) {
            // Not in this world (it was enabled before the world was made): nothing to meet.
            cc.transform().translate(motion);
            return {CollisionFlags::None, motion};
        }
        ColliderEntry& e = *it->second;
        btCollisionObject& self = *e.own;
        const btTransform start = controllerPose(cc);
        self.setWorldTransform(start);
        const int layer = cc.object().layer();
        CharacterMotion walker(world, self, groupOf(layer), maskOf(layer));
        CharacterShape shape;
        const auto& capsule = static_cast<const btCapsuleShape&>(*e.shape);
        shape.radius = capsule.getRadius();
        shape.halfHeight = capsule.getHalfHeight() + capsule.getRadius();
        shape.slopeLimit = cc.slopeLimit();
        shape.stepOffset = std::max(cc.stepOffset(), 0.0f);
        shape.skinWidth = std::clamp(cc.skinWidth(), 0.0f, 0.5f * shape.radius);
        CharacterWalk walk = walker.walk(start.getOrigin(), toBt(motion), shape, cc.isGrounded());

        const Vec3 moved = fromBt(walk.displacement);
        cc.transform().translate(moved);
        self.setWorldTransform(btTransform(btQuaternion::getIdentity(), start.getOrigin() + walk.displacement));
        world.updateSingleAabb(&self);

        // Resolve every touch before any hook runs: a hook may remove colliders.
        std::vector<ControllerContact> met;
        std::vector<const ColliderEntry*> seen;
        for (const CharacterTouch& t : walk.touches) {
            const ColliderEntry* other = resolve(t.object, t.part, t.index);
            if (!other || other == &e || std::find(seen.begin(), seen.end(), other) != seen.end()) continue;
            seen.push_back(other);
            met.push_back({other->collider, bodyOf(*other), fromBt(t.point), fromBt(t.normal)});
        }
        const ControllerMove result{walk.flags, moved};
        if (met.empty()) return result;

        const float moveLength = length(motion);
        const Vec3 direction = moveLength > 0.0f ? motion / moveLength : Vec3::zero();
        Ref<CharacterController> mover(&cc);
        for (const ControllerContact& m : met) {
            if (!mover || mover->isDoomed()) break;
            if (!usable(m.collider)) continue;
            toComponents(cc.object(), "controllerHit", [&](Component& c) {
                if (!usable(m.collider) || !mover) return;
                Collider* other = m.collider.get();
                ControllerHit hit{mover.get(), other, m.body.get(), &other->object(), m.point, m.normal, direction, moveLength};
                c.controllerHit(hit);
            });
        }
        return result;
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
            ColliderEntry* e = resolve(r.m_collisionObject, r.m_localShapeInfo);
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

void PhysicsWorld::addForceAtPosition(Rigidbody& body, const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    auto it = impl_->bodies.find(&body);
    if (it == impl_->bodies.end() || body.isKinematic()) return;
    btRigidBody& rb = *it->second->body;
    const btVector3 f = toBt(force);
    const btVector3 arm = toBt(worldPoint) - rb.getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: rb.applyForce(f, arm); break;
        case ForceMode::Impulse: rb.applyImpulse(f, arm); break;
        case ForceMode::Acceleration: rb.applyForce(f * body.mass(), arm); break;
        case ForceMode::VelocityChange: rb.applyImpulse(f * body.mass(), arm); break;
    }
    rb.activate(true);
}

PhysicsWorld::ControllerMove PhysicsWorld::moveController(CharacterController& controller, const Vec3& motion) {
    return impl_->moveController(controller, motion);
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
