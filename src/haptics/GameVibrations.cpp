/*
 * Turns a cue into one call on the Vibrator component, with the strengths and lengths taken from
 * this component's fields. The static Play and the win event both end in PlayCue, which checks the
 * switch first and the reference second. Creation claims the shared current slot and destruction
 * gives it back.
 */
#include "src/haptics/GameVibrations.h"

#include "engine/core/Log.h"
#include "engine/java/JavaError.h"
#include "src/shared/IGameFlow.h"

namespace Orbin::Vibrator {

void GameVibrations::created() {
    // The first one created keeps the slot; a later one returns before subscribing, so a win is
    // not played twice.
    if (current && current.get() != this) {
        engine::log::warning(displayName() + ": another GameVibrations (" + current->displayName() +
                             ") plays the game's vibrations; this one stays silent");
        return;
    }
    current = this;
    Tarvex::IGameFlow::WinEvent.subscribe(this, &GameVibrations::WinEventHandler);
}

void GameVibrations::destroying() {
    Tarvex::IGameFlow::WinEvent.unsubscribe(this, &GameVibrations::WinEventHandler);
    // One that stayed silent must not clear the slot another holds.
    if (current.get() == this) current.reset();
}

void GameVibrations::WinEventHandler(bool won) {
    if (won) PlayCue(VibrationCue::LevelWon);
}

void GameVibrations::Play(VibrationCue cue) {
    if (GameVibrations* vibrations = current.get()) vibrations->PlayCue(cue);
}

void GameVibrations::PlayCue(VibrationCue cue) {
    if (!Vibrator::canVibrate) return;
    Vibrator* device = vibrator.get();
    if (!device) {
        engine::log::error(displayName() + ": field \"vibrator\" is missing; no vibration for " + std::string(name(cue)));
        return;
    }
    try {
        switch (cue) {
            case VibrationCue::Shot: device->Vibrate(shotDuration, shotAmplitude); break;
            case VibrationCue::HitTaken: device->Vibrate(hitTakenDuration, hitTakenAmplitude); break;
            case VibrationCue::LevelWon:
                // With the default timings: 60 ms on, 90 off, 60 on, 90 off, 180 on.
                device->VibrateWaveform(std::vector<std::int64_t>(levelWonTimings.begin(), levelWonTimings.end()), -1);
                break;
        }
    } catch (const engine::JavaError& error) {
        // A vibration is a courtesy: the shot, the hit or the win goes on without it.
        engine::log::error(displayName() + ": the vibration for " + std::string(name(cue)) + " failed: " + error.what());
    }
}

}  // namespace Orbin::Vibrator
