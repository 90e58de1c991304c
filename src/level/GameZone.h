#pragma once
// A zone of the level that holds enemies: it wakes them when the player walks in (onActivate)
// and reports when the last of them has died (onClear). The level's main zone opens its
// elevator when cleared.

#include "engine/core/Event.h"
#include "engine/scene/Component.h"

namespace Tarvex::Runtime::LevelSystem {

class GameZone : public engine::Component {
public:
    /// Raised with the zone when the player enters it.
    engine::Event<GameZone&> onActivate;
    /// Raised with the zone when its last enemy has died.
    engine::Event<GameZone&> onClear;
};

}  // namespace Tarvex::Runtime::LevelSystem
