#pragma once
// Runs the real game headless on a content folder, with a fresh data folder per test.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameSession.h"
#include "src/game/GameManager.h"
#include "src/level/LevelBuilder.h"
#include "src/level/LevelController.h"
#include "src/ui/WindowManager.h"

namespace tarvex_test {

inline std::filesystem::path freshFolder(const std::string& tag) {
    static int counter = 0;
    auto dir = std::filesystem::temp_directory_path() /
               ("tarvex-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<std::string> readLines(const std::filesystem::path& p) {
    std::vector<std::string> lines;
    std::ifstream in(p);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class GameFixture : public ::testing::Test {
protected:
    void TearDown() override {
        session.reset();
        std::filesystem::remove_all(dataDir);
        if (!contentCopy.empty()) std::filesystem::remove_all(contentCopy);
    }

    /// Starts the game on the shipped content (or a copy made with copyContent()), at the saved
    /// level or, when named, at that level of the catalogue.
    void startGame(std::string_view level = {}) {
        session = std::make_unique<tarvex_app::GameSession>(
            tarvex_app::GameSession::Config{contentCopy.empty() ? std::filesystem::path(TARVEX_CONTENT_DIR) : contentCopy, dataDir, 1});
        session->setDebugButtons(debugButtons);
        ASSERT_TRUE(session->start(level));
    }

    /// A private copy of content/ that the test may change before startGame().
    std::filesystem::path copyContent() {
        contentCopy = freshFolder("content");
        std::filesystem::copy(TARVEX_CONTENT_DIR, contentCopy, std::filesystem::copy_options::recursive);
        return contentCopy;
    }

    /// Runs frames until `done` holds; false when it has not after `maxFrames`.
    bool runUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            session->backend().step();
        }
        return done();
    }

    /// Runs until the managers exist and a level controller has registered.
    void runUntilLevelRegistered() {
        ASSERT_TRUE(runUntil([] { return LevelBuilder::Instance() && LevelBuilder::Instance()->Level(); }));
    }

    static Orbin::WindowsManager::WindowBase& window(Orbin::WindowsManager::Windows kind) {
        return (*Orbin::WindowsManager::WindowManager::Instance())[kind];
    }
    static bool shown(Orbin::WindowsManager::Windows kind) {
        auto& w = window(kind);
        return w.windowCanvas && w.windowCanvas->isEnabled();
    }
    static Orbin::WindowsManager::WindowStates state(Orbin::WindowsManager::Windows kind) { return window(kind).state; }

    std::string activeScene() { return session->runtime().scenes().back()->name(); }
    std::filesystem::path analyticsFile() const { return dataDir / tarvex_app::GameSession::kAnalyticsFile; }
    std::filesystem::path storeFile() const { return dataDir / tarvex_app::GameSession::kStoreFile; }

    std::filesystem::path dataDir = freshFolder("data");   ///< saved progress and analytics of this test
    std::filesystem::path contentCopy;                     ///< set by copyContent()
    bool debugButtons = false;                             ///< the gameplay window's WIN and LOSE shown (./play --debug)
    std::unique_ptr<tarvex_app::GameSession> session;     ///< the running game
};

}  // namespace tarvex_test
