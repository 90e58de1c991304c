#pragma once
// The game's vibrations: a short tick for a shot, a heavy buzz for a hit taken and a pattern for
// a level won, played through the Vibrator it names. It lives on the main scene's kept root and
// registers as the current one at creation; code anywhere in the game asks for a vibration with
// one line, GameVibrations::Play(VibrationCue::Shot), which does nothing while there is no
// current one or while Vibrator::canVibrate is off (--no-vibration).
//
// It hears the level won itself (IGameFlow::WinEvent). A vibration that fails in Java is logged
// and never stops the game action that asked for it.

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "src/haptics/VibrationCue.h"
#include "src/haptics/Vibrator.h"

namespace Orbin::Vibrator {

class GameVibrations : public engine::Component {
public:
    engine::Ref<Vibrator> vibrator;          ///< plays the vibrations
    int shotDuration = 20;                   ///< milliseconds of a shot's tick
    int shotAmplitude = 120;                 ///< 1..255, or -1 for the device's default
    int hitTakenDuration = 70;               ///< milliseconds of a hit's buzz
    int hitTakenAmplitude = 255;             ///< 1..255, or -1 for the device's default
    std::vector<int> levelWonTimings{0, 60, 90, 60, 90, 180};  ///< off and on milliseconds, played once

    static void describe(engine::Fields<GameVibrations>& f) {
        f.add("vibrator", &GameVibrations::vibrator);
        f.add("shotDuration", &GameVibrations::shotDuration);
        f.add("shotAmplitude", &GameVibrations::shotAmplitude);
        f.add("hitTakenDuration", &GameVibrations::hitTakenDuration);
        f.add("hitTakenAmplitude", &GameVibrations::hitTakenAmplitude);
        f.add("levelWonTimings", &GameVibrations::levelWonTimings);
    }

    /// Plays `cue` through the current GameVibrations; nothing without one or while
    /// Vibrator::canVibrate is off.
    static void Play(VibrationCue cue);
    /// Plays `cue` through this one's vibrator (same rules).
    void PlayCue(VibrationCue cue);

    /// The registered one; absent before it is created and once it is destroyed.
    static inline engine::Ref<GameVibrations> current;

protected:
    void created() override;
    void destroying() override;

private:
    void WinEventHandler(bool won);
};

}  // namespace Orbin::Vibrator
