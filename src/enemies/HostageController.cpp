/*
 * Sets the waiting look at creation, then lets the zone's onClear drive the rest. The clear
 * handler switches pose, material and smile at once and leaves the fade to a routine. That routine
 * checks the sprite anew after each frame's wait, since it may vanish meanwhile.
 */
#include "src/enemies/HostageController.h"

#include "engine/audio/AudioSource.h"
#include "engine/time/Time.h"
#include "src/enemies/GameZone.h"
#include "src/shared/Require.h"

namespace Tarvex::Runtime::CharacterSystem {

const HostageData& HostageController::Data() const { return require(data.get(), "field data"); }

void HostageController::created() {
    animator_.reset(getComponent<engine::Animator>());
    zone_.reset(getComponentInParent<LevelSystem::GameZone>());
    require(zone_.get(), "the GameZone on the hostage or above it").onClear.subscribe(this, &HostageController::ClearHandler);
    require(animator_.get(), "the Animator on this object").play(Data().SitStateId());
    require(renderer.get(), "field renderer").setMaterial(Data().IdleMaterial());
    require(smile.get(), "field smile").setEnabled(false);
}

void HostageController::destroying() {
    if (LevelSystem::GameZone* zone = zone_.get()) zone->onClear.unsubscribe(this, &HostageController::ClearHandler);
}

void HostageController::ClearHandler(LevelSystem::GameZone&) {
    saved_ = true;
    require(animator_.get(), "the Animator on this object").crossFade(Data().StandStateId(), Data().StandTransitionTime());
    require(smile.get(), "field smile").setEnabled(true);
    require(renderer.get(), "field renderer").setMaterial(Data().SavedMaterial());
    // The sound is optional, unlike the animator, smile and renderer, which are required.
    if (auto* cheer = getComponent<engine::AudioSource>()) cheer->play();
    start(SmileFadeout());
}

engine::Routine HostageController::SmileFadeout() {
    const float fadeTime = Data().SmileFadeoutTime();
    // Inverting once leaves a multiplication per frame; the test avoids dividing by zero. A fade
    // time of 0 skips the loop, so the smile is simply hidden.
    const float k = fadeTime > 0.0f ? 1.0f / fadeTime : 0.0f;
    engine::Color colour = require(smile.get(), "field smile").color;
    // With a fade time of 0.5, k is 2, so at t = 0.25 alpha is 0.5. Only alpha changes; the
    // sprite's tint is kept.
    for (float t = 0.0f; t < fadeTime; t += engine::Time::current().deltaTime()) {
        engine::SpriteRenderer* sprite = smile.get();
        if (!sprite) co_return;
        colour.a = 1.0f - t * k;
        sprite->color = colour;
        co_await engine::nextFrame();
    }
    // The last alpha drawn may be above 0, so hiding the sprite finishes the fade.
    if (engine::SpriteRenderer* sprite = smile.get()) sprite->setEnabled(false);
}

}  // namespace Tarvex::Runtime::CharacterSystem
