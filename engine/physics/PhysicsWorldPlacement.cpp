#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/BulletConversions.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {

constexpr int kRebalanceAfter = 64;  ///< static colliders placed at once that rebalance the broadphase

bool isIdentity(const btTransform& t) {
    constexpr float kTiny = 1e-5f;
    const btQuaternion q = t.getRotation();
    return t.getOrigin().length2() < kTiny * kTiny && std::fabs(std::fabs(q.w()) - 1.0f) < kTiny;
}

}  // namespace

bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0) return false;
    if ((p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) return false;
    const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (!a || !b) return true;
    // Nothing moves either of two solid objects that are each static or kinematic (level geometry,
    // animated bones, an enemy's capsule, a character's capsule), and such pairs raise no
    // contacts: leave them out before the narrowphase. A body turning dynamic is added to Bullet
    // again and meets them then. Tested first: most pairs the moving bones find are of this kind.
    if (a->hasContactResponse() && b->hasContactResponse() && a->isStaticOrKinematicObject() &&
        b->isStaticOrKinematicObject()) {
        return false;
    }
    const bool aController = a->getUserIndex() == kControllerObject;
    const bool bController = b->getUserIndex() == kControllerObject;
    // Two bodies a joint holds never meet (Bullet keeps them on each other's ignore lists).
    if (!a->checkCollideWith(b) || !b->checkCollideWith(a)) return false;
    if (aController || bController) {
        const btCollisionObject* other = aController ? b : a;
        return other->getUserIndex() != kControllerObject;
    }
    const bool aFixed = a->getUserIndex() == kColliderObject;
    const bool bFixed = b->getUserIndex() == kColliderObject;
    return !(aFixed && bFixed);
}

PhysicsWorld::Impl::Impl(Runtime& r) : runtime(r) {
    world.setGravity(toBt(r.settings().gravity));
    world.getPairCache()->setOverlapFilterCallback(&pairFilter);
    // Bullet's broadphase tree rebalances by comparing node addresses, so the order in which it
    // finds new pairs can follow the heap; sorted by proxy ids (given in add order) before the
    // narrowphase, the pairs and so the solver's contacts come in the same order every run.
    world.getDispatchInfo().m_deterministicOverlappingPairs = true;
    // Only moving things refresh their bounds each step. Level geometry lies asleep (as Bullet puts
    // its own static bodies), so its bounds stay put and the broadphase keeps it in its fixed tree
    // instead of taking every tile back into the moving one at every step.
    world.setForceUpdateAllAabbs(false);
    // A box that moves is stretched ahead along its motion by half its size, so things moving on
    // (the bones of walking enemies, about 6 cm a step) leave it only every few steps; each time one
    // does, the broadphase looks for its new neighbours in both trees. What touches is the same.
    broadphase.setVelocityPrediction(0.5f);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &boxPairs);
}

PhysicsWorld::Impl::~Impl() {
    for (auto& [serial, j] : joints) {
        if (j->inWorld) world.removeConstraint(j->constraint.get());
    }
    for (auto& [serial, b] : bodies) {
        if (b->inWorld) world.removeRigidBody(b->body.get());
    }
    for (auto& [serial, e] : colliders) {
        if (e->own) world.removeCollisionObject(e->own.get());
    }
}

btTransform PhysicsWorld::Impl::colliderPose(const Collider& c) {
    const Transform& t = c.transform();
    return btTransform(toBt(t.rotation()), toBt(t.transformPoint(c.center())));
}

btTransform PhysicsWorld::Impl::controllerPose(const Collider& c) {
    return btTransform(btQuaternion::getIdentity(), toBt(c.transform().transformPoint(c.center())));
}

PhysicsWorld::Impl::Placement PhysicsWorld::Impl::desiredPlacement(const ColliderEntry& e) const {
    if (isTriggerEntry(e) || e.collider->shape() == Collider::Shape::Controller) return {};
    Rigidbody* rb = e.collider->attachedRigidbody();
    if (!rb) return {};
    BodyEntry* body = findBody(*rb);
    if (!body) return {};
    if (e.collider->shape() == Collider::Shape::Mesh && !rb->isKinematic()) return {nullptr, true};
    return {body, false};
}

void PhysicsWorld::Impl::unplace(ColliderEntry& e) {
    followersDirty = true;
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

void PhysicsWorld::Impl::place(ColliderEntry& e, const Placement& where) {
    followersDirty = true;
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
        e.own->setActivationState(ISLAND_SLEEPING);
        e.own->setUserIndex3(0);
    }
    world.addCollisionObject(e.own.get(), groupOf(layer), maskOf(layer));
}

void PhysicsWorld::Impl::rebuildBody(BodyEntry& b) {
    followersDirty = true;
    if (b.inWorld) {
        world.removeRigidBody(b.body.get());
        b.inWorld = false;
    }
    b.dirty = false;
    ++b.builds;
    jointsDirty = true;
    const Rigidbody& rb = *b.rigidbody;
    const btTransform oldCentre = b.centreOfMass;
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.children.size()));
    const btTransform bodyPose = poseOf(rb.transform());
    const btTransform toBody = bodyPose.inverse();
    for (ColliderEntry* child : b.children) {
        compound->addChildShape(toBody * colliderPose(*child->collider), child->shape.get());
    }
    b.compound = std::move(compound);
    const btVector3 inertia = placeCentreOfMass(b);
    // The velocity is the simulated point's: keep the body's motion as the point moves within
    // it (a kinematic body of several colliders, simulated about its object's origin, turning
    // dynamic about its centre of mass keeps the velocity its animation gave it there).
    const btVector3 shift = bodyPose.getBasis() * (b.centreOfMass.getOrigin() - oldCentre.getOrigin());
    b.body->setLinearVelocity(b.body->getLinearVelocity() + b.body->getAngularVelocity().cross(shift));
    // One collider at the body's own pose: skip the compound, whose pair tests cost more.
    b.direct = b.children.size() == 1 && isIdentity(b.compound->getChildTransform(0));
    b.body->setCollisionShape(b.direct ? b.children.front()->shape.get() : b.compound.get());
    const btTransform simulated = bodyPose * b.centreOfMass;
    b.body->setWorldTransform(simulated);
    b.body->setInterpolationWorldTransform(simulated);
    if (rb.isKinematic()) {
        b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.body->setMassProps(0.0f, btVector3(0, 0, 0));
        b.body->setActivationState(DISABLE_DEACTIVATION);
        b.body->setMotionState(&b.follow);
    } else {
        b.body->setMotionState(nullptr);
        b.body->setCollisionFlags(b.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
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

void PhysicsWorld::Impl::applyGravitySetting(BodyEntry& b) {
    if (b.rigidbody->useGravity()) {
        b.body->setFlags(b.body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.body->setGravity(world.getGravity());
    } else {
        b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.body->setGravity(btVector3(0, 0, 0));
    }
}

void PhysicsWorld::Impl::sync() {
    if (!topologyDirty) return;
    topologyDirty = false;
    drawnMembersKnown = false;
    int placedOwn = 0;
    for (auto& [serial, e] : colliders) {
        const Placement want = desiredPlacement(*e);
        if (!e->dirty && e->placed && e->body == want.body && e->refused == want.refused) continue;
        unplace(*e);
        place(*e, want);
        if (!want.body) ++placedOwn;
    }
    // Level geometry arrives in bulk at a load: rebalance the broadphase trees once.
    if (placedOwn >= kRebalanceAfter) broadphase.optimize();
    for (auto& [serial, b] : bodies) {
        if (b->dirty) rebuildBody(*b);
    }
}

PhysicsWorld::Impl::ColliderEntry* PhysicsWorld::Impl::resolve(const btCollisionObject* o, int part, int index) {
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

PhysicsWorld::Impl::ColliderEntry* PhysicsWorld::Impl::resolve(const btCollisionObject* o,
                                                               const btCollisionWorld::LocalShapeInfo* info) {
    return info ? resolve(o, info->m_shapePart, info->m_triangleIndex) : resolve(o, -1, -1);
}

void PhysicsWorld::Impl::takeOut(ColliderEntry& e) {
    BodyEntry* body = e.body;
    unplace(e);
    if (body) rebuildBody(*body);
    forgetPairs(e);
}

void PhysicsWorld::Impl::forgetPairs(const ColliderEntry& e) {
    for (auto* m : {&touching, &overlapping}) {
        std::erase_if(*m, [&](const auto& pair) { return pair.first.first == e.serial || pair.first.second == e.serial; });
    }
}

}  // namespace engine
