#pragma once
// The root of every enemy in a level: its health, the damage it takes (punches, bullets, thrown
// items and bullets touching it), its registration with the zone above it, and its death. The
// base enemy never moves or attacks: each time its zone is activated it runs Init, which a
// subclass (RangedEnemy) overrides.
//
// Death, in this order: the dead material; not alive; the held item's object destroyed; this
// component, then the rigid body, the capsule and the navigation agent removed; onDeath raised
// once. Removals wait for the end of the frame, so onDeath's subscribers still read all of them.
//
// Requires on its object a CapsuleCollider, a Rigidbody (kinematic) and a NavMeshAgent; the held
// item (an IInteractable) on it or below; a GameZone on it or above.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "src/enemies/EnemyData.h"
#include "src/shared/IDamageable.h"
#include "src/shared/IInteractable.h"

namespace Tarvex::Runtime::LevelSystem {
class GameZone;
}

namespace Tarvex::Runtime::CharacterSystem {

class Enemy : public engine::Component, public IDamageable {
public:
    using GameZone = Tarvex::Runtime::LevelSystem::GameZone;

    /// What a ranged enemy is doing.
    enum class State : std::int32_t {
        Idle = 0,    ///< waiting, or chasing the player
        Aiming = 1,  ///< standing with the player in range
        Recoil = 2,  ///< from a shot until the pistol is back at rest
    };

    /// Raised once, with the dying enemy, at its death.
    engine::Event<Enemy&> onDeath;
    /// Raised with the enemy and the damage each time it takes damage while alive (the death
    /// blow included, before onDeath): the enemy's sounds hear it.
    engine::Event<Enemy&, float> onDamaged;

    std::shared_ptr<EnemyData> enemyData;   ///< the enemy's settings
    engine::Ref<engine::Renderer> renderer;  ///< the body, whose material shows alive or dead

    static void describe(engine::Fields<Enemy>& f) {
        f.add("enemyData", &Enemy::enemyData);
        f.add("renderer", &Enemy::renderer);
    }

    void ReceiveDamage(float damage) override;
    virtual bool IsAlive() const { return isAlive_; }
    float Health() const { return health_; }
    State GetState() const { return state; }
    /// The held item (the first active IInteractable on or below the enemy at start).
    IInteractable* Interactable() const { return interactable_.get(); }
    engine::CapsuleCollider* Capsule() const { return capsule_.get(); }
    engine::Rigidbody* Body() const { return rigidbody_.get(); }
    engine::NavMeshAgent* Agent() const { return agent_.get(); }

    /// What the run report shows of an enemy.
    struct Status {
        std::string name;  ///< its object's name
        State state;       ///< last known
        float health;      ///< last known
        bool alive;
        engine::Vec3 chest;  ///< its upper chest in the world, high enough to show over low cover
    };
    /// Height of the upper chest above the enemy's feet: where a shot over a low wall meets it.
    static constexpr float kChestHeight = 1.55f;
    /// Every enemy started in the loaded scenes, dead ones included, in the order they started.
    static std::vector<Status> Roster();

protected:
    void created() override;
    void started() override;
    void update() override;
    void contactBegan(const engine::Contact& contact) override;
    /// Runs on every activation of the enemy's zone; nothing in the base enemy.
    virtual void Init(GameZone& gameZone);

    const EnemyData& Data() const;

    State state = State::Idle;  ///< written by subclasses

private:
    void ActivateHandler(GameZone& zone);
    void Die();
    Status CurrentStatus() const;

    bool isAlive_ = false;                          ///< from start to death
    float health_ = 0.0f;                           ///< not clamped
    engine::Ref<IInteractable> interactable_;       ///< the held item
    engine::Ref<engine::CapsuleCollider> capsule_;  ///< on this object, cached at creation
    engine::Ref<engine::Rigidbody> rigidbody_;      ///< on this object, cached at creation
    engine::Ref<engine::NavMeshAgent> agent_;       ///< on this object, cached at creation

    struct RosterEntry {
        engine::Ref<engine::SceneObject> object;  ///< gone with its scene
        engine::Ref<Enemy> enemy;                 ///< gone at death
        Status last;                              ///< as it was at death
    };
    static inline std::vector<RosterEntry> roster_;  ///< in start order
};

/// "Idle", "Aiming" or "Recoil".
const char* name(Enemy::State state);

}  // namespace Tarvex::Runtime::CharacterSystem
