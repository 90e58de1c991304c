// The vibration test screen's timings text, as typed into its field: one timing per comma-
// separated piece, each bad piece listed and zero.

#include <algorithm>
#include <string_view>

#include "fuzz/feed/Feeds.h"
#include "src/haptics/VibrationTimings.h"

namespace tarvexfuzz {

bool feedVibrationTimings(Bytes bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const Orbin::Vibrator::VibrationTimings parsed = Orbin::Vibrator::parseVibrationTimings(text);
    const auto pieces = static_cast<std::size_t>(std::count(text.begin(), text.end(), ',')) + 1;
    if (parsed.timings.size() != pieces) {
        throw FeedFailure(std::to_string(pieces) + " pieces gave " + std::to_string(parsed.timings.size()) + " timings");
    }
    if (parsed.badPieces.size() > pieces) throw FeedFailure("more bad pieces than pieces");
    for (std::int64_t t : parsed.timings) {
        if (t < INT32_MIN || t > INT32_MAX) throw FeedFailure("a timing beyond 32 bits: " + std::to_string(t));
    }
    return parsed.badPieces.empty();
}

}  // namespace tarvexfuzz
