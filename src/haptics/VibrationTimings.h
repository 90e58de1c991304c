#pragma once
// The timings text of the vibration test screen: milliseconds separated by commas ("0, 200, 100").
// Every comma starts a piece (empty pieces count); each piece is a 32-bit decimal with white space
// around it and a leading sign allowed. A piece that does not parse gives 0 and is listed as bad.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Orbin::Vibrator {

struct VibrationTimings {
    std::vector<std::int64_t> timings;   ///< one per piece, 0 for a bad one
    std::vector<std::string> badPieces;  ///< the pieces that did not parse, in order
};

VibrationTimings parseVibrationTimings(std::string_view text);

}  // namespace Orbin::Vibrator
