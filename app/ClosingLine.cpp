/*
 * Joins figures from the session's runtime with the saved level, which comes from a static call
 * and not from the session.
 */
#include "app/ClosingLine.h"

#include "app/GameSession.h"
#include "engine/core/Text.h"
#include "src/game/PlayerStatistics.h"

namespace tarvex_app {

std::string closingLine(GameSession& session, const std::filesystem::path& dataDir) {
    const engine::Time& time = session.runtime().time();
    const auto& scenes = session.runtime().scenes();
    // The empty test must come first, since back() on an empty list is undefined.
    return "tarvex: " + std::to_string(time.frameCount()) + " frames, " + engine::text::formatFloat(static_cast<float>(time.time())) +
           " s of scaled time, active scene " + (scenes.empty() ? std::string("(none)") : scenes.back()->name()) +
           ", saved level " + std::to_string(Orbin::PlayerStats::PlayerStatistics::Level()) + ", data in " + dataDir.string();
}

}  // namespace tarvex_app
