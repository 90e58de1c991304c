#pragma once
// The one line a run prints as it ends, so a headless run says what it did and where its data
// went.

#include <filesystem>
#include <string>

namespace tarvex_app {

class GameSession;

/// "tarvex: N frames, S s of scaled time, active scene X, saved level L, data in DIR".
std::string closingLine(GameSession& session, const std::filesystem::path& dataDir);

}  // namespace tarvex_app
