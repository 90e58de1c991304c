#pragma once
// A zone of the level that holds enemies: a trigger volume that wakes them when the player walks
// in (onActivate, on every entry) and reports when the last of them has died (onClear). The
// enemies and hostages of a zone are its descendants; each enemy registers before its first
// frame, and the level's main zone opens the elevator when cleared.

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace Tarvex::Runtime::CharacterSystem {
class Enemy;
}

namespace Tarvex::Runtime::LevelSystem {

class GameZone : public engine::Component {
public:
    using Enemy = Tarvex::Runtime::CharacterSystem::Enemy;

    /// Raised with the zone when the player enters it.
    engine::Event<GameZone&> onActivate;
    /// Raised with the zone each time a death leaves it without living enemies.
    engine::Event<GameZone&> onClear;
    /// The living registered enemies, in registration order.
    std::vector<engine::Ref<Enemy>> enemies;

    /// Called by each enemy below the zone before its first frame.
    void RegisterEnemy(Enemy& enemy);

    /// How many times the player has entered (for the run report).
    int Activations() const { return activations_; }
    /// Whether onClear has been raised (for the run report).
    bool IsCleared() const { return cleared_; }

protected:
    void triggerEntered(engine::Collider& other) override;

private:
    void EnemyDeathHandler(Enemy& enemy);

    int activations_ = 0;   ///< player entries so far
    bool cleared_ = false;  ///< onClear has been raised
};

}  // namespace Tarvex::Runtime::LevelSystem
