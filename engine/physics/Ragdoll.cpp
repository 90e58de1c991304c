/*
 * Hands the bodies found on and below one object from animation to simulation. created() gathers
 * them and holds them kinematic; goLimp() gathers them afresh, moves their objects and colliders
 * to the corpse layer, then makes them dynamic.
 */
#include "engine/physics/Ragdoll.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Runtime.h"

namespace engine {

void Ragdoll::findBones() {
    std::vector<Rigidbody*> found;
    object().getComponentsInChildren(found);
    bones_.assign(found.begin(), found.end());
}

void Ragdoll::created() {
    findBones();
    if (bones_.empty()) log::warning(displayName() + ": no Rigidbody on its object or below; nothing to go limp");
    for (const Ref<Rigidbody>& bone : bones_) {
        if (!bone->isKinematic()) bone->setKinematic(true);
    }
}

void Ragdoll::goLimp() {
    if (limp_) return;
    limp_ = true;
    // Searched again, since bodies may have joined or left the hierarchy after created().
    findBones();
    const Runtime* runtime = Runtime::currentOrNull();
    const int layer = runtime ? runtime->settings().layerIndex(corpseLayer_) : -1;
    if (layer < 0) log::error(displayName() + ": corpseLayer \"" + corpseLayer_ + "\" is not a layer of the project; the bones keep theirs");
    PhysicsWorld* world = PhysicsWorld::current();
    auto moveToCorpseLayer = [&](SceneObject& o) {
        // An object with several colliders is changed once: at the next call it is already on the
        // layer.
        if (layer < 0 || o.layer() == layer) return;
        o.setLayer(layer);
        if (world) world->objectLayerChanged(o);
    };
    std::vector<Collider*> colliders;
    object().getComponentsInChildren(colliders);
    for (Collider* c : colliders) {
        const Rigidbody* owner = c->attachedRigidbody();
        // Colliders not attached to a listed bone keep their layer.
        const bool onBone = std::any_of(bones_.begin(), bones_.end(), [&](const Ref<Rigidbody>& b) { return b.get() == owner; });
        if (onBone) moveToCorpseLayer(c->object());
    }
    // The layer changes first, so a bone is already on it when it turns dynamic.
    for (const Ref<Rigidbody>& bone : bones_) {
        moveToCorpseLayer(bone->object());
        bone->setKinematic(false);
    }
}

}  // namespace engine
