#pragma once
// A fresh data folder for one game session's saved progress and analytics, removed with it;
// optionally with the progress saved at a level, so the session starts there.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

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
