#pragma once
// What the game benchmarks start from: a fresh data folder for one session's saved progress and
// analytics, removed with it (optionally with the progress saved at a level, so the session
// starts there), and a game session on it.

#include <stdlib.h>

#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include <benchmark/benchmark.h>

#include "app/GameSession.h"
#include "engine/services/KeyValueStore.h"

class TempDataDir {
public:
    /// An empty folder (the game starts at the first level), or one whose saved progress is
    /// `savedLevel` when it is above 0.
    explicit TempDataDir(int savedLevel = 0) {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvex-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        path_ = pattern;
        if (savedLevel > 0) {
            engine::KeyValueStore(path_ / tarvex_app::GameSession::kStoreFile)
                .setString("PlayerData", "{\"level\":" + std::to_string(savedLevel) + "}");
        }
    }
    ~TempDataDir() {
        if (path_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDataDir(const TempDataDir&) = delete;
    TempDataDir& operator=(const TempDataDir&) = delete;

    /// Empty when the folder could not be made.
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;  ///< the folder, or empty
};

/// Makes `session` a game session on the shipped content with its data in `dataDir` (seed 1);
/// false, with the benchmark skipped and the reason given, when the folder could not be made or
/// the session would not start. (A session is neither copied nor moved, so it is made in place.)
inline bool openSession(benchmark::State& state, const TempDataDir& dataDir, std::optional<tarvex_app::GameSession>& session) {
    if (dataDir.path().empty()) {
        state.SkipWithError("cannot make a temporary data folder");
        return false;
    }
    try {
        session.emplace(tarvex_app::GameSession::Config{TARVEX_CONTENT_DIR, dataDir.path(), 1});
    } catch (const std::exception& e) {
        state.SkipWithError((std::string("cannot start a game session: ") + e.what()).c_str());
        return false;
    }
    return true;
}
