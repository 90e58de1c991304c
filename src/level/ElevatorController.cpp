/*
 * Links the level's zone to the door: the start step finds the zone through the LevelBuilder and
 * subscribes to onClear, and the handler then plays the animation, marks the door open and
 * recolours the particles.
 */
#include "src/level/ElevatorController.h"

#include "engine/audio/AudioSource.h"
#include "src/enemies/GameZone.h"
#include "src/level/LevelBuilder.h"
#include "src/level/LevelController.h"
#include "src/shared/Require.h"

namespace Tarvex::Runtime::LevelSystem {

void ElevatorController::created() {
    animator_.reset(getComponent<engine::Animator>());
    // Hashed once here, so changing animationName later does not affect the state that is played.
    animationId_ = engine::Animator::stringToHash(animationName);
}

void ElevatorController::started() {
    LevelBuilder* builder = LevelBuilder::Instance();
    LevelController& level = require(builder ? builder->Level() : nullptr, "the level registered with the LevelBuilder");
    zone_.reset(&require(level.GetGameZone(), "the level controller's gameZone"));
    zone_->onClear.subscribe(this, &ElevatorController::ClearHandler);
}

void ElevatorController::destroying() {
    // The zone may already be gone at teardown, in which case there is nothing to unsubscribe
    // from.
    if (GameZone* zone = zone_.get()) zone->onClear.unsubscribe(this, &ElevatorController::ClearHandler);
}

void ElevatorController::ClearHandler(GameZone&) {
    require(animator_.get(), "the Animator on this object").play(animationId_);
    open_ = true;
    require(particleSystem.get(), "field particleSystem").setStartColor(engine::StartColor::constant(engine::Color{0, 1, 0, 1}));
    if (auto* sound = getComponent<engine::AudioSource>()) sound->play();
}

}  // namespace Tarvex::Runtime::LevelSystem
