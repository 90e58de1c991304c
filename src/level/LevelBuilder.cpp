/*
 * Passes level loading on to the runtime, and publishes the level's controller once it registers
 * through RegisterLevel().
 */
#include "src/level/LevelBuilder.h"

#include "engine/scene/Runtime.h"
#include "src/level/LevelController.h"
#include "src/shared/Require.h"

void LevelBuilder::BuildLevel(const Orbin::Core::Levels::LevelsSetting* levelSettings) {
    onLevelLoad.raise();
    const auto& setting = Tarvex::require(levelSettings, "the level settings passed to BuildLevel");
    engine::Runtime::current().loadScene(setting.SceneName());
}

void LevelBuilder::RegisterLevel(LevelController& level) {
    // Both references are set before the event, so its listeners already find the new level.
    level_.reset(&level);
    Tarvex::Runtime::LevelSystem::IPlayerLevel::current.reset(&level);
    onLevelSpawn.raise(level);
}
