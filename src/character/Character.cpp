/*
 * Keeps the player's health and holds the gameplay camera during a level. Creation sets the
 * health, finds the sibling components and hangs the camera on the anchor; the start registers the
 * player with the level. Damage lowers health and, once it is used up, asks the game flow for the
 * lost result. The finish event then stops movement and returns the camera.
 */
#include "src/character/Character.h"

#include "engine/core/Log.h"
#include "src/character/FirstPersonController.h"
#include "src/character/InteractionController.h"
#include "src/character/TimeController.h"
#include "src/haptics/GameVibrations.h"
#include "src/shared/IGameFlow.h"
#include "src/shared/IPlayerLevel.h"
#include "src/shared/Require.h"
#include "src/visual/CameraManager.h"

namespace Tarvex::Runtime::CharacterSystem {

using Orbin::CameraSystem::CameraManager;
using Tarvex::IGameFlow;
using Tarvex::Runtime::LevelSystem::IPlayerLevel;

void Character::created() {
    isAlive_ = true;
    if (characterData) {
        health_ = characterData->MaxHealth();
    } else {
        engine::log::error(displayName() + ": field \"characterData\" is missing; health starts at 0");
        // isAlive_ stays true, so the first hit ends the level.
        health_ = 0.0f;
    }
    timeController_ = getComponent<TimeController>();
    interactionController_ = getComponent<InteractionController>();
    firstPersonController_ = getComponent<FirstPersonController>();
    IGameFlow::LevelFinished.subscribe(this, &Character::LevelFinishedHandler);
    auto& manager = Tarvex::require(CameraManager::Instance(), "the CameraManager");
    engine::Camera& gameplayCamera = Tarvex::require(manager.GameplayCamera(), "the gameplay camera");
    engine::Transform& camera = gameplayCamera.transform();
    camera.setParent(&Tarvex::require(cameraAnchor.get(), "field \"cameraAnchor\""), true);
    // Zeroed after parenting, since local values are relative to the new parent: the camera ends
    // up exactly on the anchor.
    camera.setLocalPosition({0, 0, 0});
    camera.setLocalRotation(engine::Quat::identity());
    if (FirstPersonController* movement = firstPersonController_.get()) {
        movement->SetCamera(&gameplayCamera);
    } else {
        engine::log::error(displayName() + ": no FirstPersonController on the player's object; the player cannot move");
    }
}

void Character::started() {
    Tarvex::require(IPlayerLevel::current.get(), "the level controller").RegisterPlayer(*this);
}

void Character::ReceiveDamage(float damage) {
    if (!IsAlive()) return;
    health_ -= damage;
    Orbin::Vibrator::GameVibrations::Play(Orbin::Vibrator::VibrationCue::HitTaken);
    // Subscribers get the unclamped value: 10 health less 25 damage raises -15.
    if (onHealthChange.hasSubscribers()) onHealthChange.raise(*this, health_);
    if (health_ <= 0.0f) {
        // Cleared before GoToResult, so damage dealt during that call returns early and cannot
        // request a second result.
        isAlive_ = false;
        if (IGameFlow* game = IGameFlow::current.get()) {
            game->GoToResult(false, 1);
        } else {
            engine::log::error(displayName() + ": the GameManager is missing; the lost level cannot end");
        }
    }
}

void Character::LevelFinishedHandler(bool, int, int) {
    // Unsubscribing first makes this a one-time reaction.
    IGameFlow::LevelFinished.unsubscribe(this, &Character::LevelFinishedHandler);
    if (FirstPersonController* movement = firstPersonController_.get()) movement->setEnabled(false);
    auto& manager = Tarvex::require(CameraManager::Instance(), "the CameraManager");
    if (engine::Camera* camera = manager.GameplayCamera()) camera->transform().setParent(&manager.transform(), true);
}

// Covers a player destroyed before the level finishes, whose subscription would otherwise point to
// a dead object.
void Character::destroying() { IGameFlow::LevelFinished.unsubscribe(this, &Character::LevelFinishedHandler); }

}  // namespace Tarvex::Runtime::CharacterSystem
