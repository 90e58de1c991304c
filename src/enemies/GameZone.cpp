#include "src/enemies/GameZone.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "src/character/InteractionController.h"
#include "src/enemies/Enemy.h"

namespace Tarvex::Runtime::LevelSystem {

void GameZone::RegisterEnemy(Enemy& enemy) {
    enemy.onDeath.subscribe(this, &GameZone::EnemyDeathHandler);
    enemies.emplace_back(&enemy);
}

void GameZone::triggerEntered(engine::Collider& other) {
    using CharacterSystem::InteractionController;
    if (!InteractionController::hasTagOf(other.object(), InteractionController::playersTagRefs)) return;
    ++activations_;
    onActivate.raise(*this);
}

void GameZone::EnemyDeathHandler(Enemy& enemy) {
    // The dying enemy's component is still alive (its removal waits for the end of the frame),
    // so it is found by identity; entries of enemies already gone are skipped over.
    const auto it = std::find_if(enemies.begin(), enemies.end(), [&](const engine::Ref<Enemy>& e) { return e.get() == &enemy; });
    if (it == enemies.end()) return;
    enemies.erase(it);
    if (!enemies.empty()) return;
    cleared_ = true;
    onClear.raise(*this);
}

}  // namespace Tarvex::Runtime::LevelSystem
