#pragma once
// The inside of PhysicsWorld: the Bullet world and the bookkeeping between components and Bullet
// objects. Included only by the physics world's own .cpp files, never by other modules or public
// headers. Its member functions live in files by concern: PhysicsWorldShapes.cpp (shapes from
// component fields), PhysicsWorldPlacement.cpp (putting colliders and bodies into the world, and
// finding the collider behind a Bullet object), PhysicsWorldStep.cpp (the step and its
// notifications), PhysicsWorldDrawnPoses.cpp (the stepped poses drawing blends between),
// PhysicsWorldControllerMoves.cpp (character capsules), PhysicsWorldQueries.cpp (rays and
// sweeps), PhysicsWorldJoints.cpp (the constraints behind the joints) and PhysicsWorldState.cpp
// (the state hash); DynamicsWorld.h is Bullet's world with the kinematic bodies kept apart. The
// component-facing calls (registration, forces) work on its maps from PhysicsWorld.cpp.
//
// Order: every collider (capsules included) and body gets a serial number when it registers, and
// everything that reaches Bullet or the game walks them by it: placing colliders, adding bodies,
// pairs and their notifications. Nothing here is ordered by address, so where the heap puts the
// components never changes a simulation.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/BoxPairAlgorithm.h"
#include "engine/physics/BulletConversions.h"
#include "engine/physics/Collider.h"
#include "engine/physics/DynamicsWorld.h"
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

    /// Given at registration, counting up from 1 per world: the order of everything.
    using Serial = std::uint64_t;

    struct ColliderEntry {
        Collider* collider = nullptr;              ///< the component
        Serial serial = 0;                         ///< registration order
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

    /// A kinematic body's motion state: Bullet asks it where the body stands at the start of each
    /// step (saveKinematicState, which works out the velocity from the step before), so the
    /// object's pose is read in the walk that has the body at hand, not in one of its own.
    struct FollowTransform final : btMotionState {
        const BodyEntry* entry = nullptr;  ///< the body it belongs to
        void getWorldTransform(btTransform& pose) const override;
        void setWorldTransform(const btTransform&) override {}
    };

    struct BodyEntry {
        Rigidbody* rigidbody = nullptr;            ///< the component
        Serial serial = 0;                         ///< registration order
        std::unique_ptr<btCompoundShape> compound; ///< its colliders' shapes, in body space
        std::unique_ptr<btRigidBody> body;         ///< the simulated body
        std::vector<ColliderEntry*> children;      ///< compound child i is children[i]
        btTransform centreOfMass = btTransform::getIdentity();  ///< the simulated frame in the object's: centre of mass, principal axes
        bool dirty = true;                         ///< compound, mass or flags must be rebuilt
        bool inWorld = false;                      ///< added to the dynamics world
        bool direct = false;                       ///< the body uses its only child's shape itself
        bool nested = false;                       ///< a dynamic body sits on an ancestor (written back even asleep)
        int depth = 0;                             ///< ancestors of its object (parents are written back first)
        std::uint64_t builds = 0;                  ///< rebuilds so far: a joint made for an older one is made again
        FollowTransform follow;                    ///< the motion state while kinematic (else none)
    };

    /// A joint's constraint and the rest pose it was made from.
    struct JointEntry {
        Joint* joint = nullptr;                         ///< the component
        Serial serial = 0;                              ///< registration order
        std::unique_ptr<btTypedConstraint> constraint;  ///< null while it holds nothing
        BodyEntry* own = nullptr;                       ///< the body on the joint's object (Bullet's body B)
        BodyEntry* connected = nullptr;                 ///< the connected body (Bullet's body A)
        std::uint64_t ownBuild = 0;                     ///< own->builds the constraint was made for
        std::uint64_t connectedBuild = 0;               ///< connected->builds the constraint was made for
        btTransform frameInOwn;                         ///< the joint's frame in the own object's frame
        btTransform frameInConnected;                   ///< the same frame at rest, in the connected object's frame
        bool restKnown = false;                         ///< the two frames above are taken
        bool dirty = true;                              ///< the constraint must be made again
        bool inWorld = false;                           ///< the constraint is in the dynamics world
        bool reported = false;                          ///< why it holds nothing is in the log already
    };

    /// A touching pair of one step, keyed by the two entries' serials (lower first; a trigger
    /// pair is keyed (trigger, other)).
    struct Touch {
        Ref<Collider> a;  ///< first collider
        Ref<Collider> b;  ///< second collider
        Vec3 point;       ///< a world point of the touch
        Vec3 normal;      ///< from b towards a
    };
    using PairKey = std::pair<Serial, Serial>;
    /// The pairs of one step, sorted by key, each key once (the step's first touch of the pair).
    using PairList = std::vector<std::pair<PairKey, Touch>>;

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
    BoxPairAlgorithm::CreateFunc boxPairs;  ///< box-box contacts with a look-ahead (declared before their dispatcher)
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    Serial nextSerial = 1;                       ///< the next registration's serial
    std::map<Serial, std::unique_ptr<ColliderEntry>> colliders;  ///< every registered collider, by serial
    std::map<Serial, std::unique_ptr<BodyEntry>> bodies;         ///< every registered body, by serial
    std::unordered_map<const Collider*, ColliderEntry*> colliderIndex;  ///< lookup only, never walked
    std::unordered_map<const Rigidbody*, BodyEntry*> bodyIndex;         ///< lookup only, never walked
    std::map<Serial, std::unique_ptr<JointEntry>> joints;                ///< every registered joint, by serial (after bodies: goes first)
    std::unordered_map<const Joint*, JointEntry*> jointIndex;           ///< lookup only, never walked
    bool jointsDirty = false;                    ///< some joint must be checked or made again
    bool topologyDirty = false;                  ///< some collider or body needs placing
    std::vector<ColliderEntry*> followers;       ///< own objects kept at their transforms: capsules, trigger volumes
    std::vector<BodyEntry*> dynamicBodies;       ///< bodies in the world that write their poses back
    bool followersDirty = true;                  ///< the two lists above must be gathered again
    bool drawnMembersKnown = false;              ///< no placing (sync) since the last drawn-pose report
    std::size_t drawnMembers = 0;                ///< objects the drawn poses held after that report
    PairList touching;                           ///< non-trigger pairs touching after the last step
    PairList overlapping;                        ///< (trigger, other) pairs after the last step
    PairList touchNow;                           ///< the step's touching pairs as collected (reused)
    PairList overlapNow;                         ///< the step's overlapping pairs as collected (reused)

    ColliderEntry* findCollider(const Collider& c) const {
        auto it = colliderIndex.find(&c);
        return it == colliderIndex.end() ? nullptr : it->second;
    }
    BodyEntry* findBody(const Rigidbody& b) const {
        auto it = bodyIndex.find(&b);
        return it == bodyIndex.end() ? nullptr : it->second;
    }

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
    /// Where the body is simulated from: its object's pose moved to its centre of mass.
    static btTransform simulatedPose(const BodyEntry& b) { return poseOf(b.rigidbody->transform()) * b.centreOfMass; }

    // ---- mass (PhysicsWorldMass.cpp) ----

    /// Puts a dynamic body's frame at the centre of mass of its colliders (mass spread by volume)
    /// along their principal axes, re-expresses the compound's children in that frame and
    /// returns the inertia there; a kinematic body with one collider is simulated at that
    /// collider's pose, one with several keeps its object's frame.
    static btVector3 placeCentreOfMass(BodyEntry& b);
    /// Places every collider that changed and rebuilds the bodies that changed.
    void sync();
    /// Takes a collider's shape out of the world and out of its body, and forgets its pairs; the
    /// body's compound still points at the shape, so it is rebuilt before the shape goes.
    void takeOut(ColliderEntry& e);
    void forgetPairs(const ColliderEntry& e);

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

    // ---- joints (PhysicsWorldJoints.cpp) ----

    JointEntry* findJoint(const Joint& j) const {
        auto it = jointIndex.find(&j);
        return it == jointIndex.end() ? nullptr : it->second;
    }
    /// Makes, remakes or takes out each joint's constraint as its bodies stand, in serial order.
    void syncJoints();
    /// Takes the constraint out of the world and deletes it (before either body can go).
    void dropConstraint(JointEntry& j);
    /// Drops the constraint of a joint that is going (disabled or destroyed); its two bodies may
    /// collide again at once.
    void releaseJoint(JointEntry& j);
    /// Drops the constraints of every joint that holds `b` (it is being removed).
    void dropConstraintsOf(const BodyEntry& b);
    /// Why the joint cannot hold anything now (empty: it can), naming the field.
    std::string missingBody(const JointEntry& j, BodyEntry*& own, BodyEntry*& connected) const;
    /// The rest pose: the joint's frame where its object and the connected body's stand now, in
    /// each one's own frame (taken when the joint is enabled or changed, and again after a body
    /// it held went away). Needs only the transforms, so a joint loaded with its model takes the
    /// pose it was built in, whatever the animation does before the first step.
    static void takeRestPose(JointEntry& j);
    std::unique_ptr<btTypedConstraint> makeConstraint(JointEntry& j) const;

    // ---- the step (PhysicsWorldStep.cpp) ----

    /// Gathers `followers` and `dynamicBodies`, so a step does not walk the
    /// level geometry.
    void gatherFollowers();
    void beforeStep();
    void writeBack();
    /// Fills touchNow and overlapNow from Bullet's manifolds, sorted and each pair once.
    void collect();
    static bool byKey(const PairList::value_type& x, const PairList::value_type& y);
    /// Sorts by key and keeps the first entry collected for each key.
    static void sortUnique(PairList& pairs);
    /// Whether a sorted list holds the pair's key.
    static bool holds(const PairList& sorted, const PairList::value_type& pair);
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
    /// `levelOnly`: only solid colliders without a rigid body are met.
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                                      QueryTriggers triggers, bool levelOnly = false);
    std::optional<RaycastHit> sphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                         LayerMask mask, QueryTriggers triggers);
};

}  // namespace engine
