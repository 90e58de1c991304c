/*
 * Runs one physics step and tells components what came of it. Scene poses go into Bullet first,
 * then the world advances, and the resulting poses go back to the scene objects. Only then are
 * Bullet's contact points boiled down to sorted pair lists, one for solid touches and one for
 * trigger overlaps. Comparing these with the previous step's lists shows what began, stayed or
 * ended, and component hooks are called last, once the lists are settled.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "engine/physics/BulletConversions.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {

constexpr float kTouchDistance = 0.01f;  ///< contact points farther apart than this do not touch

}  // namespace

// Only the keys count, so a pair is found again even when its contact point or normal has changed.
bool PhysicsWorld::Impl::byKey(const PairList::value_type& x, const PairList::value_type& y) { return x.first < y.first; }

void PhysicsWorld::Impl::sortUnique(PairList& pairs) {
    // Stability makes the first point gathered for a pair the one that survives the erase below.
    std::stable_sort(pairs.begin(), pairs.end(), byKey);
    pairs.erase(std::unique(pairs.begin(), pairs.end(), [](const auto& x, const auto& y) { return x.first == y.first; }),
                pairs.end());
}

// The list must already be in byKey order, as sortUnique leaves it.
bool PhysicsWorld::Impl::holds(const PairList& sorted, const PairList::value_type& pair) {
    return std::binary_search(sorted.begin(), sorted.end(), pair, byKey);
}

void PhysicsWorld::Impl::gatherFollowers() {
    followersDirty = false;
    followers.clear();
    dynamicBodies.clear();
    // Kinematic bodies stay out of this list, so writeBack does not overwrite the poses they take
    // from the scene.
    for (auto& [serial, b] : bodies) {
        if (b->inWorld && !b->rigidbody->isKinematic()) dynamicBodies.push_back(b.get());
    }
    for (auto& [serial, e] : colliders) {
        if (e->own && (e->own->getUserIndex() == kControllerObject || e->collider->isTrigger())) followers.push_back(e.get());
    }
    // A dynamic body below another (a ragdoll's bones) is written back after it, so the parent's
    // write does not carry it off, and even asleep, since its parent's write moves it.
    for (BodyEntry* b : dynamicBodies) {
        b->depth = 0;
        b->nested = false;
        // The climb goes on to the root even after a dynamic ancestor is found, because depth
        // counts every parent, with or without a body. A bone two objects below the root gets
        // depth 2 and is written after anything at depth 1.
        for (const SceneObject* o = b->rigidbody->object().parent(); o; o = o->parent()) {
            ++b->depth;
            const Rigidbody* above = o->getComponent<Rigidbody>();
            const BodyEntry* entry = above ? findBody(*above) : nullptr;
            if (entry && entry->inWorld && !above->isKinematic()) b->nested = true;
        }
    }
    std::stable_sort(dynamicBodies.begin(), dynamicBodies.end(),
                     [](const BodyEntry* x, const BodyEntry* y) { return x->depth < y->depth; });
}

void PhysicsWorld::Impl::FollowTransform::getWorldTransform(btTransform& pose) const { pose = simulatedPose(*entry); }

void PhysicsWorld::Impl::beforeStep() {
    sync();
    syncJoints();
    // The flag is read after both syncs, so a change they mark is taken up in this same step.
    if (followersDirty) gatherFollowers();
    for (ColliderEntry* e : followers) {
        const bool capsule = e->own->getUserIndex() == kControllerObject;
        e->own->setWorldTransform(capsule ? controllerPose(*e->collider) : colliderPose(*e->collider));
    }
}

void PhysicsWorld::Impl::writeBack() {
    for (BodyEntry* b : dynamicBodies) {
        // A sleeping body has not moved, so its object is left alone unless a parent's write may
        // have shifted it.
        if (!b->body->isActive() && !b->nested) continue;
        // Bullet's pose is about the centre of mass, so that offset is undone: with an offset of
        // (0, 1, 0) and no rotation, a body at height 5 puts its object at height 4.
        const btTransform t = b->body->getWorldTransform() * b->centreOfMass.inverse();
        b->rigidbody->transform().setPositionAndRotation(fromBt(t.getOrigin()), fromBt(t.getRotation()));
    }
}

void PhysicsWorld::Impl::collect() {
    touchNow.clear();
    overlapNow.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        // Points of one manifold mostly name the same two colliders: look each pair up once.
        const btManifoldPoint* last = nullptr;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            // Distance is negative when shapes overlap, so -0.03 and 0.008 both count as touching,
            // while 0.02 does not.
            if (pt.getDistance() > kTouchDistance) continue;
            if (last && pt.m_partId0 == last->m_partId0 && pt.m_index0 == last->m_index0 &&
                pt.m_partId1 == last->m_partId1 && pt.m_index1 == last->m_index1) {
                continue;
            }
            // Set before the lookup, so a pair that is turned down below is not resolved again for
            // its next point either.
            last = &pt;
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
                // The trigger always comes first, whatever the serials, because deliverTrigger
                // depends on which side is which.
                overlapNow.push_back({PairKey{trig->serial, other->serial}, Touch{trig->collider, other->collider, {}, {}}});
                continue;
            }
            const Vec3 point = fromBt(pt.getPositionWorldOnB());
            const Vec3 normal = fromBt(pt.m_normalWorldOnB);  // from b towards a
            // The lower serial goes first, so a pair has one key whichever way round Bullet lists
            // it: 7 against 3 becomes {3, 7}. The normal is flipped along with the swap and so
            // points from the second collider towards the first.
            if (a->serial < b->serial) touchNow.push_back({PairKey{a->serial, b->serial}, Touch{a->collider, b->collider, point, normal}});
            else touchNow.push_back({PairKey{b->serial, a->serial}, Touch{b->collider, a->collider, point, -normal}});
        }
    }
    sortUnique(touchNow);
    sortUnique(overlapNow);
}

void PhysicsWorld::Impl::deliverTrigger(const TriggerNote& note) {
    // Indexed by the phase's value, so the order must follow TriggerPhase.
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
    // The hooks just called may have made either collider unusable, so both are checked again
    // before the other side is told.
    if (!usable(note.trigger) || !usable(note.other)) return;
    toComponents(note.other->object(), hook, [&](Component& c) {
        if (usable(note.trigger)) call(c, *note.trigger);
    });
}

void PhysicsWorld::Impl::deliverContact(const Ref<Collider>& self, const Ref<Collider>& other, const Vec3& point,
                                        const Vec3& normal) {
    if (!usable(self) || !usable(other)) return;
    Rigidbody* selfBody = self->attachedRigidbody();
    Rigidbody* otherBody = other->attachedRigidbody();
    // A collider that belongs to a body reports to the body's object, so components there hear
    // contacts of all its colliders; trigger notes go to the collider's own object instead.
    SceneObject& receiver = selfBody ? selfBody->object() : self->object();
    // Held as a Ref because one component's hook may destroy the body before the next is called.
    Ref<Rigidbody> otherBodyRef(otherBody);
    toComponents(receiver, "contactBegan", [&](Component& c) {
        if (!usable(other)) return;
        Rigidbody* ob = otherBodyRef.get();
        Contact contact{other.get(), ob, ob ? &ob->object() : &other->object(), point, normal};
        c.contactBegan(contact);
    });
}

void PhysicsWorld::Impl::step(float dt) {
    beforeStep();
    // With zero sub-steps Bullet advances once by exactly dt, instead of cutting time into fixed
    // pieces and carrying a remainder over.
    world.stepSimulation(dt, 0, dt);
    writeBack();
    reportDrawnPoses();

    collect();

    std::vector<Touch> began;
    for (const auto& pair : touchNow) {
        // Only new touches are kept: a lasting contact is not reported again, and its end is not
        // reported at all.
        if (!holds(touching, pair)) began.push_back(pair.second);
    }
    std::vector<TriggerNote> notes;
    for (const auto& pair : overlapNow) {
        notes.push_back({holds(overlapping, pair) ? TriggerPhase::Stayed : TriggerPhase::Entered, pair.second.a, pair.second.b});
    }
    for (const auto& pair : overlapping) {
        // Exits come from the previous step's list, so their colliders may be gone by now;
        // deliverTrigger drops those.
        if (!holds(overlapNow, pair)) notes.push_back({TriggerPhase::Exited, pair.second.a, pair.second.b});
    }
    // The lists of this step become the last step's; the old buffers are reused next step.
    touching.swap(touchNow);
    overlapping.swap(overlapNow);

    // Hooks run from local lists after the swap, so whatever they change in the world cannot
    // disturb these loops.
    for (const TriggerNote& n : notes) deliverTrigger(n);
    for (const Touch& t : began) {
        deliverContact(t.a, t.b, t.point, t.normal);
        // The normal is turned round for the second collider, so each receiver gets one that
        // points towards itself.
        deliverContact(t.b, t.a, t.point, -t.normal);
    }
}

}  // namespace engine
