#pragma once
// The moments of play a phone answers with a vibration.

#include <string_view>

namespace Orbin::Vibrator {

enum class VibrationCue {
    Shot,      ///< the player's weapon fires
    HitTaken,  ///< the player loses health
    LevelWon,  ///< the level ends in a win
};

constexpr std::string_view name(VibrationCue cue) {
    switch (cue) {
        case VibrationCue::Shot: return "Shot";
        case VibrationCue::HitTaken: return "HitTaken";
        case VibrationCue::LevelWon: return "LevelWon";
    }
    return "?";
}

}  // namespace Orbin::Vibrator
