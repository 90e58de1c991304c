/*
 * Direct hits and harmful touches meet in ReceiveDamage, which lowers the health and hands over to
 * Die when none is left. A class-wide roster outlives the components: started() adds an entry, Die
 * stores the final status in it, and Roster reads the live enemy or that stored status.
 */
#include "src/enemies/Enemy.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/Contact.h"
#include "engine/scene/Runtime.h"
#include "src/character/InteractionController.h"
#include "src/enemies/GameZone.h"
#include "src/shared/IDamageProvider.h"
#include "src/shared/Require.h"

namespace Tarvex::Runtime::CharacterSystem {

const char* name(Enemy::State state) {
    switch (state) {
        case Enemy::State::Idle: return "Idle";
        case Enemy::State::Aiming: return "Aiming";
        case Enemy::State::Recoil: return "Recoil";
    }
    return "Unknown";
}

const EnemyData& Enemy::Data() const { return require(enemyData.get(), "field enemyData"); }

void Enemy::created() {
    capsule_.reset(getComponent<engine::CapsuleCollider>());
    rigidbody_.reset(getComponent<engine::Rigidbody>());
    agent_.reset(getComponent<engine::NavMeshAgent>());
    engine::NavMeshAgent& agent = require(agent_.get(), "the NavMeshAgent on this object");
    agent.setUpdatePosition(true);
    agent.setUpdateRotation(true);
    // Nothing in this class turns the agent on again.
    agent.setEnabled(false);
    require(renderer.get(), "field renderer").setMaterial(Data().IdleMaterial());
}

void Enemy::started() {
    // Life and health are set before the roster entry is made, because CurrentStatus copies both.
    isAlive_ = true;
    health_ = Data().MaxHealth();
    roster_.push_back({engine::Ref<engine::SceneObject>(object()), engine::Ref<Enemy>(this), CurrentStatus()});
    IInteractable* held = object().getComponentInChildren<IInteractable>();
    interactable_.reset(held);
    InteractionController::Freeze(require(held, "the held item (an IInteractable on the enemy or below it)"));
    GameZone& zone = require(getComponentInParent<GameZone>(), "the GameZone on the enemy or above it");
    zone.RegisterEnemy(*this);
    zone.onActivate.subscribe(this, &Enemy::ActivateHandler);
}

void Enemy::ActivateHandler(GameZone& zone) { Init(zone); }

void Enemy::Init(GameZone&) {}

void Enemy::update() {
    engine::NavMeshAgent* agent = agent_.get();
    // With position updates off, something other than the agent moves the enemy, so the agent is
    // told each frame where it stands; otherwise its own position would drift from the transform.
    if (agent && !agent->updatePosition()) agent->setNextPosition(transform().position());
}

void Enemy::contactBegan(const engine::Contact& contact) {
    if (!contact.otherObject) return;
    const engine::SceneObject& other = *contact.otherObject;
    // The tag decides first, so untagged objects may touch the enemy without having a damage
    // provider.
    if (!InteractionController::hasTagOf(other, InteractionController::damageProviderTagRefs)) return;
    ReceiveDamage(require(other.getComponent<IDamageProvider>(), "the IDamageProvider on the touching object").Damage());
}

void Enemy::ReceiveDamage(float damage) {
    // The component stays until the end of the frame, so more hits can arrive after the fatal one;
    // ignoring them keeps Die to a single run.
    if (!isAlive_) return;
    health_ -= damage;
    onDamaged.raise(*this, damage);
    // Exactly zero is fatal: 100 damage on 100 health kills.
    if (health_ > 0.0f) return;
    Die();
}

void Enemy::Die() {
    if (engine::Renderer* body = renderer.get()) body->setMaterial(Data().DeadMaterial());
    isAlive_ = false;
    // Stored after the alive flag drops, so the entry reads as dead, and while the transform can
    // still give the chest position.
    for (RosterEntry& entry : roster_) {
        if (entry.enemy.get() == this) entry.last = CurrentStatus();
    }
    engine::Runtime& runtime = engine::Runtime::current();
    if (IInteractable* held = interactable_.get()) runtime.destroy(held->ItemTransform().object());
    runtime.destroy(*this);
    if (engine::Rigidbody* body = rigidbody_.get()) runtime.destroy(*body);
    if (engine::CapsuleCollider* capsule = capsule_.get()) runtime.destroy(*capsule);
    if (engine::NavMeshAgent* agent = agent_.get()) runtime.destroy(*agent);
    onDeath.raise(*this);
}

Enemy::Status Enemy::CurrentStatus() const {
    // The chest offset is in local space, so it follows the enemy's rotation and scale.
    return {object().name(), state, health_, isAlive_, transform().transformPoint(engine::Vec3{0, kChestHeight, 0})};
}

std::vector<Enemy::Status> Enemy::Roster() {
    // Entries whose object is gone are dropped here, so the static list does not keep enemies of
    // unloaded scenes.
    std::erase_if(roster_, [](const RosterEntry& e) { return !e.object; });
    std::vector<Status> out;
    out.reserve(roster_.size());
    for (const RosterEntry& entry : roster_) {
        const Enemy* live = entry.enemy.get();
        // A dying enemy may still resolve until its removal, so the alive flag is checked as well
        // as the reference.
        out.push_back(live && live->isAlive_ ? live->CurrentStatus() : entry.last);
    }
    return out;
}

}  // namespace Tarvex::Runtime::CharacterSystem
