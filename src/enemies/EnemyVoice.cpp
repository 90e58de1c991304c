/*
 * Turns the enemy's damage and death events into one-shot sounds through a single play method.
 * Subscriptions last from creation to destruction.
 */
#include "src/enemies/EnemyVoice.h"

#include "src/enemies/Enemy.h"
#include "src/shared/Require.h"

namespace Tarvex::Runtime::CharacterSystem {

void EnemyVoice::created() {
    source_.reset(getComponent<engine::AudioSource>());
    enemy_.reset(getComponent<Enemy>());
    Enemy& enemy = require(enemy_.get(), "the Enemy on this object");
    enemy.onDamaged.subscribe(this, &EnemyVoice::DamagedHandler);
    enemy.onDeath.subscribe(this, &EnemyVoice::DeathHandler);
    require(source_.get(), "the AudioSource on this object");
}

void EnemyVoice::destroying() {
    // An enemy already removed leaves nothing to unsubscribe from.
    if (Enemy* enemy = enemy_.get()) {
        enemy->onDamaged.unsubscribe(this, &EnemyVoice::DamagedHandler);
        enemy->onDeath.unsubscribe(this, &EnemyVoice::DeathHandler);
    }
}

void EnemyVoice::DamagedHandler(Enemy&, float) { Play(hitClip); }

void EnemyVoice::DeathHandler(Enemy&) { Play(deathClip); }

void EnemyVoice::Play(const std::shared_ptr<engine::AudioClip>& clip) {
    engine::AudioSource* source = source_.get();
    // A clip left unset makes that event silent. One-shots overlap, so a death sound doesn't cut
    // off the hit before it.
    if (source && clip) source->playOneShot(*clip);
}

}  // namespace Tarvex::Runtime::CharacterSystem
