#pragma once
// What the player character asks of the level it spawns into (to be registered, and the target
// its look follows) and what the enemies ask of it (the player). The LevelController implements
// it and the LevelBuilder makes each level that registers `current`, so the character and the
// enemies need not include either.

#include "engine/core/Ref.h"
#include "engine/scene/Transform.h"

namespace Tarvex::Runtime::CharacterSystem {
class Character;
}

namespace Tarvex::Runtime::LevelSystem {

class IPlayerLevel {
public:
    /// The level last registered with the LevelBuilder; absent before any and once destroyed.
    static inline engine::Ref<IPlayerLevel> current;

    /// Called by the character before its first frame.
    virtual void RegisterPlayer(Tarvex::Runtime::CharacterSystem::Character& character) = 0;
    /// The transform the player's look follows; null when the level has none.
    virtual engine::Transform* AimTarget() const = 0;
    /// The player character registered with the level; null before it registers and once gone.
    virtual Tarvex::Runtime::CharacterSystem::Character* GetCharacter() const = 0;

protected:
    ~IPlayerLevel() = default;
};

}  // namespace Tarvex::Runtime::LevelSystem
