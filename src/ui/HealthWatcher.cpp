/*
 * Walks from level builder to level to character, calling the next handler directly when the
 * object already exists and subscribing to its event otherwise. The follow mode decides which
 * existing objects are used and which events are still awaited.
 */
#include "src/ui/HealthWatcher.h"

#include "src/character/Character.h"
#include "src/level/LevelBuilder.h"
#include "src/level/LevelController.h"

namespace Tarvex::Runtime::InterfaceSystem {

void HealthWatcher::FollowCharacters(Follow follow) {
    // Stored first because the handler called below reads it at once.
    follow_ = follow;
    if (LevelBuilder* builder = LevelBuilder::Instance()) {
        LevelBuilderInstantiatedHandler(*builder);
    } else {
        LevelBuilder::onInstantiated.subscribe(this, &HealthWatcher::LevelBuilderInstantiatedHandler);
    }
}

void HealthWatcher::LevelBuilderInstantiatedHandler(LevelBuilder& builder) {
    // Makes the wait one-shot: a builder registered later is not followed.
    LevelBuilder::onInstantiated.unsubscribe(this, &HealthWatcher::LevelBuilderInstantiatedHandler);
    if (follow_ == Follow::PresentOrNext) {
        if (LevelController* level = builder.Level()) {
            LevelSpawnHandler(*level);
            return;
        }
    }
    builder.onLevelSpawn.subscribe(this, &HealthWatcher::LevelSpawnHandler);
}

void HealthWatcher::LevelSpawnHandler(LevelController& level) {
    Character* character = level.GetCharacter();
    // LaterLevels subscribes even when a character is present, so that later ones in the same
    // level are found too.
    if (follow_ == Follow::LaterLevels || !character) {
        level.onCharacterSpawn.subscribe(this, &HealthWatcher::CharacterSpawnHandler);
    }
    if (character) CharacterSpawnHandler(*character);
}

void HealthWatcher::WatchHealth(Character& character) {
    character.onHealthChange.subscribe(this, &HealthWatcher::CharacterHealthChangeHandler);
}

}  // namespace Tarvex::Runtime::InterfaceSystem
