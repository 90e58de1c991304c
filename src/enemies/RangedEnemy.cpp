/*
 * Drives the enemy in two stages: a routine watches the walk to the fire point and sets fireReady,
 * which opens the physics step's chase and shooting. The state then moves between Idle, Aiming and
 * Recoil. Range decides between the first two, a shot enters Recoil, and only the weapon's event
 * leaves it.
 */
#include "src/enemies/RangedEnemy.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "src/character/Character.h"
#include "src/shared/IPlayerLevel.h"
#include "src/shared/Require.h"

namespace Tarvex::Runtime::CharacterSystem {

void RangedEnemy::started() {
    Enemy::started();
    weapon.reset(dynamic_cast<Weapon*>(Interactable()));
    require(weapon.get(), "the held item as a Weapon").onRecoil.subscribe(this, &RangedEnemy::RecoilHandler);
    // Detached with its world position kept; as a child it would move along with the enemy and
    // never be reached.
    require(firePoint.get(), "field firePoint").setParent(nullptr, true);
}

void RangedEnemy::Init(GameZone& gameZone) {
    // The zone activates on every entry, so this can be called after the death.
    if (!IsAlive()) return;
    Enemy::Init(gameZone);
    engine::NavMeshAgent& agent = require(Agent(), "the NavMeshAgent on this object");
    agent.setEnabled(true);
    agent.setDestination(require(firePoint.get(), "field firePoint").position());
    start(FirePointRoutine());
}

engine::Routine RangedEnemy::FirePointRoutine() {
    co_await engine::nextFrame();
    for (;;) {
        const engine::NavMeshAgent* agent = Agent();
        // Without an agent the walk ends and fireReady stays false.
        if (!agent) co_return;
        if (agent->remainingDistance() <= agent->stoppingDistance()) break;
        co_await engine::nextFrame();
    }
    fireReady = true;
}

void RangedEnemy::physicsStep() {
    if (!fireReady || state == State::Recoil) return;
    const auto* level = LevelSystem::IPlayerLevel::current.get();
    const Character* player = level ? level->GetCharacter() : nullptr;
    if (!player) {
        if (!reportedNoPlayer_) engine::log::error(displayName() + ": the level has no player character; the enemy waits");
        reportedNoPlayer_ = true;
        return;
    }
    engine::NavMeshAgent& agent = require(Agent(), "the NavMeshAgent on this object");
    const engine::Vec3 target = player->transform().position();
    const float d2 = engine::lengthSquared(transform().position() - target);
    // Both sides are squared: at 3 m, 9 is within a range of 10; at 4 m, 16 is not.
    if (d2 <= Data().AttackRange()) {
        if (state == State::Idle) {
            // The agent stops moving the body but still gets destinations below, so it can keep
            // turning towards the player.
            agent.setUpdatePosition(false);
            state = State::Aiming;
        }
    } else if (state != State::Idle) {
        agent.setUpdatePosition(true);
        state = State::Idle;
    }
    agent.setDestination(target);

    Weapon& gun = require(weapon.get(), "the held weapon");
    const engine::Transform& muzzle = require(gun.Muzzle(), "the weapon's muzzle");
    const auto hit = engine::Physics::raycast(muzzle.position(), muzzle.forward(), std::numeric_limits<float>::infinity());
    // A wall or another body met first blocks the shot.
    if (!hit || !hit->collider || !hit->collider->object().compareTag("Player")) return;
    agent.setUpdatePosition(false);
    agent.setUpdateRotation(false);
    gun.Shoot();
    // Set after Shoot() returns, so onRecoil must come later; raised inside the call, its Aiming
    // would be overwritten.
    state = State::Recoil;
}

void RangedEnemy::RecoilHandler(Weapon&) {
    // Position updates stay off here. If the player is out of range, the next physics step sees
    // Aiming, turns them on and returns to Idle.
    state = State::Aiming;
    if (engine::NavMeshAgent* agent = Agent()) agent->setUpdateRotation(true);
}

}  // namespace Tarvex::Runtime::CharacterSystem
