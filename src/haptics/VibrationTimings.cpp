/*
 * Turns comma-separated text into a list of timings plus the pieces that failed.
 */
#include "src/haptics/VibrationTimings.h"

#include <optional>

#include "engine/core/Text.h"

namespace Orbin::Vibrator {

VibrationTimings parseVibrationTimings(std::string_view text) {
    VibrationTimings out;
    const std::vector<std::string> pieces = engine::text::split(text, ',');
    // Filling with zeros first keeps later pieces in position: "5,x,7" gives 5, 0, 7 and lists
    // "x".
    out.timings.assign(pieces.size(), 0);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (const std::optional<std::int32_t> value = engine::text::parseInt(pieces[i])) {
            out.timings[i] = *value;
        } else {
            out.badPieces.push_back(pieces[i]);
        }
    }
    return out;
}

}  // namespace Orbin::Vibrator
