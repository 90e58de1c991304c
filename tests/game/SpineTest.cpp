// The game's spine end to end, headless on the shipped content: start-up, menu or immediate
// play, finishing a level, moving on, and what is saved and reported along the way.

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/WallClock.h"
#include "src/game/PlayerStatistics.h"
#include "src/visual/CameraManager.h"
#include "tests/game/GameFixture.h"

using Orbin::WindowsManager::Windows;
using Orbin::WindowsManager::WindowStates;
using tarvex_test::GameFixture;

namespace {

std::vector<nlohmann::ordered_json> analyticsEvents(const std::filesystem::path& file) {
    std::vector<nlohmann::ordered_json> out;
    for (const auto& line : tarvex_test::readLines(file)) out.push_back(nlohmann::ordered_json::parse(line));
    return out;
}

std::vector<std::string> keysOf(const nlohmann::ordered_json& params) {
    std::vector<std::string> keys;
    for (auto it = params.begin(); it != params.end(); ++it) keys.push_back(it.key());
    return keys;
}

}  // namespace

class SpineTest : public GameFixture {};

TEST_F(SpineTest, StartUpLoadsTheSavedLevelUnderTheMenu) {
    startGame();
    EXPECT_EQ(activeScene(), "Entry");
    runUntilLevelRegistered();

    EXPECT_EQ(activeScene(), "Level_1");
    // The managers came along on the kept root, the entry scene is gone.
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_EQ(GameManager::Instance()->object().scene(), &session->runtime().keptScene());
    EXPECT_EQ(session->runtime().time().targetFrameRate(), 60);
    EXPECT_EQ(session->runtime().time().vSyncCount(), 0);
    // The menu is up over the gameplay window and the level waits for it.
    EXPECT_EQ(state(Windows::Menu), WindowStates::enabled);
    EXPECT_TRUE(shown(Windows::Menu));
    EXPECT_TRUE(shown(Windows::Gameplay));
    EXPECT_FALSE(shown(Windows::Result));
    EXPECT_FALSE(session->runtime().findObject("Game/LoadingScreen")->activeSelf());
    EXPECT_EQ(tarvex_test::readFile(storeFile()), R"({"PlayerData":"{\"level\":0}"})");
    EXPECT_TRUE(analyticsEvents(analyticsFile()).empty()) << "no level_start before the menu is dismissed";

    // Dismissing the menu starts the level and reports it.
    std::vector<int> started;
    GameManager::LevelStarted.subscribe(*GameManager::Instance(), [&](int level) { started.push_back(level); });
    GameManager::Instance()->MenuHided();
    EXPECT_EQ(started, std::vector<int>{0});
    auto events = analyticsEvents(analyticsFile());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["name"], "level_start");
    EXPECT_EQ(keysOf(events[0]["params"]),
              (std::vector<std::string>{"level_number", "level_name", "level_count", "level_diff", "level_loop", "level_random"}));
    EXPECT_EQ(events[0]["params"]["level_number"], 0);
    EXPECT_EQ(events[0]["params"]["level_name"], "Level_0");
    EXPECT_EQ(events[0]["params"]["level_diff"], "standart");
    EXPECT_EQ(events[0]["params"]["level_loop"], 1);
    EXPECT_EQ(events[0]["params"]["level_random"], false);
}

TEST_F(SpineTest, ApearsUntilStartsTheLevelDuringSetUpBeforeItsControllerRegisters) {
    startGame();
    ASSERT_TRUE(runUntil([] { return GameManager::Instance() != nullptr; }));
    GameManager::Instance()->_apearsUntil = 0;  // the menu never appears
    std::vector<bool> controllerPresent;
    GameManager::LevelStarted.subscribe(*GameManager::Instance(), [&](int) {
        controllerPresent.push_back(LevelBuilder::Instance()->Level() != nullptr);
    });
    runUntilLevelRegistered();
    EXPECT_EQ(controllerPresent, std::vector<bool>{false});
    EXPECT_EQ(state(Windows::Menu), WindowStates::disabled);
    EXPECT_EQ(analyticsEvents(analyticsFile()).size(), 1u);
}

TEST_F(SpineTest, WinningReportsSavesAndMovesOnToTheNextLevel) {
    startGame();
    runUntilLevelRegistered();
    GameManager& gm = *GameManager::Instance();
    gm.MenuHided();

    std::vector<std::string> order;
    GameManager::LevelFinished.subscribe(gm, [&](bool won, int place, int level) {
        order.push_back("finished " + std::to_string(won) + " " + std::to_string(place) + " " + std::to_string(level));
    });
    GameManager::WinEvent.subscribe(gm, [&](bool won) { order.push_back("win " + std::to_string(won)); });
    window(Windows::Result).onShow.subscribe(gm, [&] { order.push_back("result shown"); });

    // The character carries the gameplay camera at its anchor while the level is played ...
    auto* cameras = Orbin::CameraSystem::CameraManager::Instance();
    engine::Transform& camera = cameras->GameplayCamera()->transform();
    ASSERT_NE(camera.parent(), nullptr);
    EXPECT_EQ(camera.parent()->object().name(), "CameraAnchor");
    EXPECT_EQ(camera.localPosition(), (engine::Vec3{0, 0, 0}));
    const engine::Vec3 worldBefore = camera.position();

    // A level that ends 12.9 s of wall-clock time after it started reports 12.
    const auto start = engine::WallClock::now();
    engine::WallClock::setSource([start] { return start + std::chrono::milliseconds(12900); });
    gm.GoToResult(true, 1);
    engine::WallClock::resetSource();

    EXPECT_EQ(order, (std::vector<std::string>{"finished 1 1 0", "win 1", "result shown"}));
    // ... and hands it back to the camera manager, where it stays put, when the level finishes.
    EXPECT_EQ(camera.parent(), &cameras->transform());
    EXPECT_LT(engine::distance(camera.position(), worldBefore), 1e-4f);
    EXPECT_TRUE(gm.Won());
    EXPECT_EQ(gm.Place(), 1);
    EXPECT_EQ(Orbin::PlayerStats::PlayerStatistics::Level(), 1);
    EXPECT_EQ(tarvex_test::readFile(storeFile()), R"({"PlayerData":"{\"level\":1}"})");
    // Not additive: everything else is hidden under the result.
    EXPECT_EQ(state(Windows::Result), WindowStates::enabled);
    EXPECT_EQ(state(Windows::Gameplay), WindowStates::disabled);
    EXPECT_EQ(state(Windows::Menu), WindowStates::disabled);

    auto events = analyticsEvents(analyticsFile());
    ASSERT_EQ(events.size(), 2u);
    const auto& finish = events[1];
    EXPECT_EQ(finish["name"], "level_finish");
    EXPECT_EQ(keysOf(finish["params"]), (std::vector<std::string>{"level_number", "level_name", "level_count", "level_diff",
                                                                    "level_loop", "level_random", "result", "time", "progress"}));
    EXPECT_EQ(finish["params"]["level_number"], 0);
    EXPECT_EQ(finish["params"]["result"], "Won");
    EXPECT_GE(finish["params"]["time"].get<int>(), 12);
    EXPECT_LE(finish["params"]["time"].get<int>(), 13);
    EXPECT_EQ(finish["params"]["progress"], 1);

    // The result button: the next level loads behind the loading screen, then the windows swap.
    gm.GoToGamePlay();
    EXPECT_TRUE(session->runtime().findObject("Game/LoadingScreen")->activeSelf());
    EXPECT_EQ(state(Windows::Menu), WindowStates::enabled);
    EXPECT_EQ(state(Windows::Result), WindowStates::enabled) << "the result stays until the scene has loaded";
    runUntilLevelRegistered();
    ASSERT_TRUE(runUntil([&] { return activeScene() == "Level_2"; }));
    EXPECT_EQ(state(Windows::Result), WindowStates::disabled);
    EXPECT_EQ(state(Windows::Gameplay), WindowStates::enabled);
    EXPECT_FALSE(session->runtime().findObject("Game/LoadingScreen")->activeSelf());
}

TEST_F(SpineTest, LosingReplaysTheSameLevelUnlessRestartOnLoseIsOff) {
    struct Case {
        bool restartOnLose;
        int savedAfter;
        const char* nextScene;
    };
    for (const Case c : {Case{true, 0, "Level_1"}, Case{false, 1, "Level_2"}}) {
        SCOPED_TRACE(c.restartOnLose);
        startGame();
        runUntilLevelRegistered();
        GameManager& gm = *GameManager::Instance();
        gm._restartOnLose = c.restartOnLose;
        std::vector<int> finishedLevels;
        GameManager::LevelFinished.subscribe(gm, [&](bool, int, int level) { finishedLevels.push_back(level); });
        gm.MenuHided();
        gm.GoToResult(false, 1);
        EXPECT_EQ(finishedLevels, std::vector<int>{0});
        EXPECT_FALSE(gm.Won());
        EXPECT_EQ(Orbin::PlayerStats::PlayerStatistics::Level(), c.savedAfter);
        gm.GoToGamePlay();
        ASSERT_TRUE(runUntil([&] { return activeScene() == c.nextScene && LevelBuilder::Instance()->Level(); }));
        session.reset();
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
    }
}

TEST_F(SpineTest, TheCatalogueLoopsPastItsEnd) {
    // Ten levels with loopOffset 1: one past the last plays the second entry, the loop (nine
    // levels long) ends on the last, and starts again on the second.
    struct Case {
        int saved;
        const char* scene;
    };
    for (const Case c : {Case{10, "Level_2"}, Case{18, "Level_10"}, Case{19, "Level_2"}}) {
        SCOPED_TRACE(c.saved);
        std::filesystem::create_directories(dataDir);
        std::ofstream(storeFile()) << R"({"PlayerData":"{\"level\":)" << c.saved << R"(}"})";
        startGame();
        runUntilLevelRegistered();
        EXPECT_EQ(activeScene(), c.scene);
        session.reset();
        std::filesystem::remove_all(dataDir);
    }
}

TEST_F(SpineTest, ALevelWithBadContentIsNotStartedAndTheLoadingScreenStays) {
    const auto content = copyContent();
    {
        std::ofstream bad(content / "scenes/Level_1.json");
        bad << R"({"objects": [{"name": "Level", "components": [{"type": "LevelController", "pathh": 1}]}]})";
    }
    engine::log::Capture log;
    startGame();
    session->backend().runFrames(30);
    EXPECT_EQ(activeScene(), "Main");
    EXPECT_EQ(LevelBuilder::Instance()->Level(), nullptr);
    EXPECT_TRUE(session->runtime().findObject("Game/LoadingScreen")->activeSelf());
    EXPECT_TRUE(log.contains("scenes/Level_1.json#/objects/0/components/0/pathh", engine::log::Level::error));
    EXPECT_TRUE(log.contains("unknown field \"pathh\" for LevelController", engine::log::Level::error));
}

TEST_F(SpineTest, LevelContentCanHoldPhysicsBodies) {
    // A crate authored in a level falls onto a floor authored beside it: the session runs the
    // physics world from the first scene on.
    const auto content = copyContent();
    {
        auto text = tarvex_test::readFile(content / "scenes/Level_1.json");
        const std::string crate = R"({"name": "TestFloor", "position": [0, -20, 0], "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
    {"name": "TestCrate", "position": [0, -15, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "mass": 1}]},)";
        text.insert(text.find('{', text.find("\"objects\"")), crate);
        std::ofstream(content / "scenes/Level_1.json") << text;
    }
    startGame();
    runUntilLevelRegistered();
    engine::SceneObject* crate = session->runtime().findObject("TestCrate");
    ASSERT_NE(crate, nullptr);
    // The world crawls at a tenth of its speed with no finger down: 900 frames are 1.5 s of it.
    session->backend().runFrames(900);
    EXPECT_NEAR(crate->transform().position().y, -19.0f, 0.1f) << "resting on the floor's top at -19.5";
}
