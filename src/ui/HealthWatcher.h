#pragma once
// The base of the HUD pieces that watch the player character's health. It finds each level's
// character through the chain the level builder starts: the builder registering as a scene
// singleton (onInstantiated), a level registering with it (onLevelSpawn), the character
// registering with the level (onCharacterSpawn); a piece then follows the character's
// onHealthChange through WatchHealth.
//
// How levels and characters are followed, chosen at FollowCharacters:
//  - LaterLevels: every level that spawns once the builder is known, never one already running;
//    in each, the character it already has (if any) and every character that registers later.
//  - PresentOrNext: the builder's current level when it has one, else every level that spawns
//    later; in each, its character when it has one, else the next one to register. An event is
//    subscribed to only when what it waits for does not exist yet.
// Subscriptions are never removed: those to a level and its character end with them.

#include "engine/scene/Component.h"

class LevelBuilder;

namespace Tarvex::Runtime::LevelSystem {
class LevelController;
}
namespace Tarvex::Runtime::CharacterSystem {
class Character;
}

namespace Tarvex::Runtime::InterfaceSystem {

class HealthWatcher : public engine::Component {
protected:
    using Character = Tarvex::Runtime::CharacterSystem::Character;
    using LevelController = Tarvex::Runtime::LevelSystem::LevelController;

    enum class Follow { LaterLevels, PresentOrNext };

    /// Starts the chain (from created()); with no builder registered yet it waits for one.
    void FollowCharacters(Follow follow);
    /// Subscribes CharacterHealthChangeHandler to the character's onHealthChange.
    void WatchHealth(Character& character);

    /// Each character the chain finds.
    virtual void CharacterSpawnHandler(Character& character) = 0;
    /// After each hit a watched character takes, with its new health.
    virtual void CharacterHealthChangeHandler(Character& character, float health) = 0;

private:
    void LevelBuilderInstantiatedHandler(LevelBuilder& builder);
    void LevelSpawnHandler(LevelController& level);

    Follow follow_ = Follow::LaterLevels;  ///< set by FollowCharacters
};

}  // namespace Tarvex::Runtime::InterfaceSystem
