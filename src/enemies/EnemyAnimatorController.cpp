/*
 * Handles a model's colliders in two passes that select by tag: creation makes the untagged ones
 * triggers, and the enemy's death releases those tagged "Enemy" to physics. Between the two, each
 * frame passes the agent's speed to the animator. The death handler starts the second pass on the
 * model's object before it removes the controller, so that pass works from the model alone.
 */
#include "src/enemies/EnemyAnimatorController.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Runtime.h"
#include "src/enemies/Enemy.h"
#include "src/shared/Require.h"

namespace Tarvex::Runtime::CharacterSystem {

namespace {
constexpr std::string_view corpseLayer = "Corpse";
}

void EnemyAnimatorController::created() {
    enemy_.reset(getComponentInParent<Enemy>());
    animator_.reset(getComponent<engine::Animator>());
    require(animator_.get(), "the Animator on this object").setEnabled(true);
    std::vector<engine::Collider*> colliders;
    object().getComponentsInChildren(colliders);
    for (engine::Collider* collider : colliders) {
        // Parts with any other tag, "Enemy" among them, keep the physics settings they came with.
        if (!collider->object().compareTag("Untagged")) continue;
        collider->setTrigger(true);
        if (auto* body = collider->object().getComponent<engine::Rigidbody>()) body->setKinematic(true);
    }
    require(enemy_.get(), "the Enemy on this object or above it").onDeath.subscribe(this, &EnemyAnimatorController::DeathHandler);
}

void EnemyAnimatorController::destroying() {
    // The enemy may be gone before its model, so the reference is checked first.
    if (Enemy* enemy = enemy_.get()) enemy->onDeath.unsubscribe(this, &EnemyAnimatorController::DeathHandler);
}

void EnemyAnimatorController::update() {
    engine::Animator* animator = animator_.get();
    if (!animator) return;
    const Enemy* enemy = enemy_.get();
    const engine::NavMeshAgent* agent = enemy ? enemy->Agent() : nullptr;
    const engine::Vec3 velocity = agent ? agent->velocity() : engine::Vec3{0, 0, 0};
    // The value is squared, so 3 m/s arrives as 9 and the animator's thresholds must be squared
    // too. Without an enemy or agent it is 0.
    animator->setFloat(require(data.get(), "field data").SpeedParamId(), engine::lengthSquared(velocity));
}

void EnemyAnimatorController::DeathHandler(Enemy&) {
    // A running animator would go on posing the bones that physics is about to move.
    if (engine::Animator* animator = animator_.get()) animator->setEnabled(false);
    startOnObject(CorpseConversion(engine::Ref<engine::SceneObject>(object())));
    engine::Runtime::current().destroy(*this);
}

engine::Routine EnemyAnimatorController::CorpseConversion(engine::Ref<engine::SceneObject> model) {
    co_await engine::nextPhysicsStep();
    // The model may have been destroyed during the wait.
    if (!model) co_return;
    const engine::Runtime& runtime = engine::Runtime::current();
    const int layer = runtime.settings().layerIndex(corpseLayer);
    // Only the layer change is skipped then; the parts still become solid and simulated.
    if (layer < 0) engine::log::error(model->path() + ": the project has no layer \"Corpse\"; the corpse keeps its layers");
    engine::PhysicsWorld* world = engine::PhysicsWorld::current();
    std::vector<engine::Collider*> colliders;
    model->getComponentsInChildren(colliders);
    for (engine::Collider* collider : colliders) {
        engine::SceneObject& part = collider->object();
        if (!part.compareTag("Enemy")) continue;
        if (layer >= 0 && part.layer() != layer) {
            part.setLayer(layer);
            if (world) world->objectLayerChanged(part);
        }
        part.setTag("Untagged");
        collider->setTrigger(false);
        // The body may sit on a parent of the collider's object, so it is asked of the collider.
        engine::Rigidbody& body = require(collider->attachedRigidbody(), "the Rigidbody of an \"Enemy\" body part");
        body.setKinematic(false);
        body.sleep();
        body.setVelocity(engine::Vec3{0, 0, 0});
    }
}

}  // namespace Tarvex::Runtime::CharacterSystem
