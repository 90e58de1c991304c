#pragma once
// The inside of PhysicsWorld: the Bullet world and the bookkeeping between components and Bullet
// objects. Included only by the physics world's own .cpp files, never by other modules or public
// headers. Its member functions live in files by concern: PhysicsWorldShapes.cpp (shapes from
// component fields), PhysicsWorldPlacement.cpp (putting colliders and bodies into the world, and
// finding the collider behind a Bullet object), PhysicsWorldStep.cpp (the step and its
// notifications), PhysicsWorldDrawnPoses.cpp (the stepped poses drawing blends between),
// PhysicsWorldControllerMoves.cpp (character capsules) and PhysicsWorldQueries.cpp (rays and
// sweeps). The component-facing calls (registration, forces)
// work on its maps from PhysicsWorld.cpp.

#include <btBulletDynamicsCommon.h>

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Runtime.h"

namespace engine {

class MeshCollider;

struct PhysicsWorld::Impl {
    static constexpr int kColliderObject = 1;    ///< user index of a static or trigger collider's own object
    static constexpr int kBodyObject = 2;        ///< user index of a rigid body
    static constexpr int kControllerObject = 3;  ///< user index of a character capsule's own object

    /// The layer matrix (as filter groups and masks), and no pairs between level geometry and
    /// anything else that cannot move (other level geometry, trigger volumes): those never report.
    /// A character capsule pairs only with dynamic bodies and trigger volumes: it walks by its own
    /// sweeps, so solid things that do not move by the simulation have nothing to tell it.
    struct PairFilter final : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    };

    /// A static triangle mesh's own copy of the triangles (Bullet's shape only points at them).
    struct TriangleData {
        std::vector<btScalar> vertices;  ///< x, y, z per vertex, scaled
        std::vector<int> indices;        ///< three per triangle
        std::unique_ptr<btTriangleIndexVertexArray> array;  ///< Bullet's view of the two above
    };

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

    struct ControllerContact;  ///< what a capsule met on one move (PhysicsWorldControllerMoves.cpp)
    struct RayCallback;        ///< closest accepted ray hit (PhysicsWorldQueries.cpp)
    struct SweepCallback;      ///< closest accepted sweep hit (PhysicsWorldQueries.cpp)
    struct RayWalk;            ///< the broadphase walk of a ray (PhysicsWorldQueries.cpp)

    explicit Impl(Runtime& r);
    ~Impl();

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
    bool drawnMembersKnown = false;              ///< no placing (sync) since the last drawn-pose report
    std::size_t drawnMembers = 0;                ///< objects the drawn poses held after that report
    std::map<PairKey, Touch> touching;           ///< non-trigger pairs touching after the last step
    std::map<PairKey, Touch> overlapping;        ///< (trigger, other) pairs after the last step

    int groupOf(int layer) const { return static_cast<int>(1u << (layer & 31)); }
    int maskOf(int layer) const {
        return static_cast<int>(runtime.settings().collisionMatrix[static_cast<std::size_t>(layer & 31)]);
    }

    // ---- shapes (PhysicsWorldShapes.cpp) ----

    /// The collider's shape (null: nothing to collide with); a mesh's triangles go to `triangles`.
    std::unique_ptr<btCollisionShape> buildShape(const Collider& c, std::unique_ptr<TriangleData>& triangles) const;
    /// A capsule's radius as used: a bad one is logged and replaced.
    static float controllerRadius(const CharacterController& cc);
    static std::unique_ptr<btCollisionShape> buildMesh(const MeshCollider& mc, const Vec3& scale,
                                                       std::unique_ptr<TriangleData>& out);

    // ---- placement (PhysicsWorldPlacement.cpp) ----

    static btTransform colliderPose(const Collider& c);
    /// The pose of a character capsule: upright, around its centre.
    static btTransform controllerPose(const Collider& c);

    /// A trigger volume (a capsule controller never is one, whatever its flag says).
    static bool isTriggerEntry(const ColliderEntry& e) {
        return e.collider->isTrigger() && e.collider->shape() != Collider::Shape::Controller;
    }

    Placement desiredPlacement(const ColliderEntry& e) const;
    void unplace(ColliderEntry& e);
    void place(ColliderEntry& e, const Placement& where);
    /// Rebuilds a body's compound from its children; its velocity is kept.
    void rebuildBody(BodyEntry& b);
    void applyGravitySetting(BodyEntry& b);
    /// Places every collider that changed and rebuilds the bodies that changed.
    void sync();
    /// Takes a collider's shape out of the world and out of its body, and forgets its pairs; the
    /// body's compound still points at the shape, so it is rebuilt before the shape goes.
    void takeOut(ColliderEntry& e);
    void forgetPairs(const ColliderEntry* e);

    // ---- who is who (PhysicsWorldPlacement.cpp) ----

    /// The collider behind a Bullet object, given Bullet's shape part and index of the touch: a
    /// part of −1 comes with a compound child index, a part of 0 or more with a triangle (of the
    /// body's mesh collider).
    static ColliderEntry* resolve(const btCollisionObject* o, int part, int index);
    static ColliderEntry* resolve(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info);

    static Rigidbody* bodyOf(const ColliderEntry& e) { return e.body ? e.body->rigidbody : nullptr; }
    static SceneObject& objectOf(const ColliderEntry& e) {
        return e.body ? e.body->rigidbody->object() : e.collider->object();
    }

    // ---- the step (PhysicsWorldStep.cpp) ----

    void beforeStep();
    void writeBack();
    void collect(std::map<PairKey, Touch>& touchNow, std::map<PairKey, Touch>& overlapNow);
    void deliverTrigger(const TriggerNote& note);
    /// contactBegan to `self`'s side about `other`.
    void deliverContact(const Ref<Collider>& self, const Ref<Collider>& other, const Vec3& point, const Vec3& normal);
    void step(float dt);
    /// Tells the runtime's drawn poses where every body and capsule stands after a step.
    void reportDrawnPoses();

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

    // ---- character capsules (PhysicsWorldControllerMoves.cpp) ----

    ControllerMove moveController(CharacterController& cc, const Vec3& motion);

    // ---- queries (PhysicsWorldQueries.cpp) ----

    bool hitsTriggers(QueryTriggers q) const;
    /// The world pose of a collider's shape as Bullet has it.
    btTransform shapePose(const ColliderEntry& e) const;
    /// Whether a world point lies inside the collider's shape.
    bool contains(const ColliderEntry& e, const btVector3& point) const;
    static RaycastHit makeHit(const ColliderEntry& e, const btVector3& point, const btVector3& normal, float distance);
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                                      QueryTriggers triggers);
    std::optional<RaycastHit> sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                         LayerMask mask, QueryTriggers triggers);
};

}  // namespace engine
