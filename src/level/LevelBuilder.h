#pragma once
// Turns a catalogue entry into a loaded level scene and tells the game when a level load was
// requested (onLevelLoad) and when the new level's controller came up (onLevelSpawn).

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "src/shared/LevelsSetting.h"
#include "src/shared/SceneSingleton.h"

namespace Tarvex::Runtime::LevelSystem {
class LevelController;
}

class LevelBuilder final : public Orbin::Code::Extensions::SceneSingleton<LevelBuilder> {
public:
    using LevelController = Tarvex::Runtime::LevelSystem::LevelController;

    /// Raised with each level controller that registers.
    engine::Event<LevelController&> onLevelSpawn;
    /// Raised when a level load is requested, before the request.
    engine::Event<> onLevelLoad;

    /// The current level's controller; after a new load starts it still names the old one
    /// until the new one registers, and reads as absent once the old one is destroyed.
    LevelController* Level() const { return level_.get(); }

    /// Raises onLevelLoad, then asks for an asynchronous single-mode load of the entry's scene.
    /// An absent entry fails after onLevelLoad.
    void BuildLevel(const Orbin::Core::Levels::LevelsSetting* levelSettings);
    void SetUpLevel(const Orbin::Core::Levels::LevelsSetting* levelSettings) { BuildLevel(levelSettings); }
    /// Called by each level controller at its creation; the level becomes IPlayerLevel::current.
    void RegisterLevel(LevelController& level);

private:
    engine::Ref<LevelController> level_;  ///< only this class writes it
};
