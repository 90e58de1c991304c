#include <map>
#include <utility>
#include <vector>

#include "engine/physics/BulletConversions.h"
#include "engine/physics/Contact.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {

namespace {

constexpr float kTouchDistance = 0.01f;  ///< contact points farther apart than this do not touch

}  // namespace

void PhysicsWorld::Impl::beforeStep() {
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

void PhysicsWorld::Impl::writeBack() {
    for (auto& [rb, b] : bodies) {
        if (!b->inWorld || b->rigidbody->isKinematic() || !b->body->isActive()) continue;
        const btTransform& t = b->body->getWorldTransform();
        b->rigidbody->transform().setPositionAndRotation(fromBt(t.getOrigin()), fromBt(t.getRotation()));
    }
}

void PhysicsWorld::Impl::collect(std::map<PairKey, Touch>& touchNow, std::map<PairKey, Touch>& overlapNow) {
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

void PhysicsWorld::Impl::deliverTrigger(const TriggerNote& note) {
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

void PhysicsWorld::Impl::deliverContact(const Ref<Collider>& self, const Ref<Collider>& other, const Vec3& point,
                                        const Vec3& normal) {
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

void PhysicsWorld::Impl::step(float dt) {
    beforeStep();
    world.stepSimulation(dt, 0, dt);
    writeBack();
    reportDrawnPoses();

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

}  // namespace engine
