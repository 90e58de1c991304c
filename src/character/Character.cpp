#include "src/character/Character.h"

#include "src/game/GameManager.h"
#include "src/game/LevelBuilder.h"
#include "src/game/Require.h"
#include "src/level/LevelController.h"
#include "src/ui/CameraManager.h"

namespace Tarvex::Runtime::CharacterSystem {

using Orbin::CameraSystem::CameraManager;

void Character::created() {
    GameManager::LevelFinished.subscribe(this, &Character::LevelFinishedHandler);
    auto& manager = Tarvex::require(CameraManager::Instance(), "the CameraManager");
    engine::Transform& camera = Tarvex::require(manager.GameplayCamera(), "the gameplay camera").transform();
    camera.setParent(&Tarvex::require(cameraAnchor.get(), "field \"cameraAnchor\""), true);
    camera.setLocalPosition({0, 0, 0});
    camera.setLocalRotation(engine::Quat::identity());
}

void Character::started() {
    auto& builder = Tarvex::require(LevelBuilder::Instance(), "the LevelBuilder");
    Tarvex::require(builder.Level(), "the level controller").RegisterPlayer(*this);
}

void Character::LevelFinishedHandler(bool, int, int) {
    GameManager::LevelFinished.unsubscribe(this, &Character::LevelFinishedHandler);
    auto& manager = Tarvex::require(CameraManager::Instance(), "the CameraManager");
    if (engine::Camera* camera = manager.GameplayCamera()) camera->transform().setParent(&manager.transform(), true);
}

void Character::destroying() { GameManager::LevelFinished.unsubscribe(this, &Character::LevelFinishedHandler); }

}  // namespace Tarvex::Runtime::CharacterSystem
