/*
 * Chooses a level, has it built, and then either shows the menu or raises LevelStarted directly. A
 * finish reports the result and may advance the saved level, which the next set-up reads. The
 * manager is kept across scene loads, so its flags and last result carry over from level to level.
 */
#include "src/game/GameManager.h"

#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"
#include "src/game/PlayerStatistics.h"
#include "src/level/LevelBuilder.h"
#include "src/shared/IWindowSwitch.h"
#include "src/shared/Require.h"

using Orbin::PlayerStats::PlayerStatistics;
using Orbin::WindowsManager::IWindowSwitch;
using Orbin::WindowsManager::Windows;

namespace {
// The class-level events always have someone listening.
const bool g_eventsHold = [] {
    GameManager::LevelStarted.subscribe([](int) {});
    GameManager::LevelFinished.subscribe([](bool, int, int) {});
    GameManager::WinEvent.subscribe([](bool) {});
    return true;
}();
}  // namespace

void GameManager::created() {
    SceneSingleton::created();
    // A duplicate that isn't the singleton must not replace the published game flow.
    if (Instance() == this) IGameFlow::current.reset(this);
    auto& runtime = engine::Runtime::current();
    runtime.keepAcrossLoads(object());
    // Vertical sync is turned off so that the frame rate target governs the pace.
    runtime.time().setVSyncCount(0);
    runtime.time().setTargetFrameRate(60);
}

void GameManager::started() { start(firstSetUp()); }

engine::Routine GameManager::firstSetUp() {
    co_await engine::nextFrame();
    SetUp();
}

void GameManager::SetUp() {
    const int level = PlayerStatistics::Level();
    const auto& catalogue = Tarvex::require(_levelsData.get(), "field \"_levelsData\" (the level catalogue)");
    const Orbin::Core::Levels::LevelsSetting* setting = nullptr;
    if (!firstLevelScene.empty()) {
        setting = catalogue.FindScene(firstLevelScene);
        if (!setting) engine::log::error(displayName() + ": no catalogue level loads the scene \"" + firstLevelScene + "\"; playing the saved level");
        // Cleared even when no level matched, so the override is tried once and later set-ups use
        // the saved level.
        firstLevelScene.clear();
    }
    if (!setting) setting = &catalogue.GetLevel(level);
    Tarvex::require(LevelBuilder::Instance(), "the LevelBuilder").BuildLevel(setting);

    bool showMenu;
    if (_apearsOnlyFirstLvlAfterRestart) {
        showMenu = _firstGame;
        _firstGame = false;
    } else {
        // With _apearsUntil at 3, level 2 shows the menu and level 3 starts at once.
        showMenu = !(_apearsUntil != -1 && level >= _apearsUntil);
    }
    if (showMenu) {
        Tarvex::require(IWindowSwitch::current.get(), "the WindowManager").Show(Windows::Menu, true);
    } else {
        Play();
    }
}

void GameManager::Play() { LevelStarted.raise(PlayerStatistics::Level()); }

void GameManager::GoToResult(bool win, int place) {
    // Raised before the fields change, so listeners should take the outcome from the arguments;
    // Won() and Place() still hold the previous finish.
    LevelFinished.raise(win, place, PlayerStatistics::Level());
    won_ = win;
    WinEvent.raise(win);
    place_ = place;
    Tarvex::require(IWindowSwitch::current.get(), "the WindowManager").Show(Windows::Result, _showResultOverGamePlay);
    // Comes last so that LevelFinished carries the level just played. A loss with _restartOnLose
    // on keeps the saved level.
    if (!_restartOnLose || win) NextLevel();
}

void GameManager::NextLevel() { PlayerStatistics::UpLevel(); }

void GameManager::GoToGamePlay() {
    SetUp();
    // The handler is added after SetUp(), so it relies on the scene finishing its load after this
    // call.
    engine::Runtime::current().sceneLoaded.subscribe(this, &GameManager::SceneLoadedHandler);
}

void GameManager::SceneLoadedHandler(engine::Scene&) {
    // Serves one load only; otherwise every later scene load would swap the windows again.
    engine::Runtime::current().sceneLoaded.unsubscribe(this, &GameManager::SceneLoadedHandler);
    auto& windows = Tarvex::require(IWindowSwitch::current.get(), "the WindowManager");
    windows.Hide(Windows::Result);
    windows.Show(Windows::Gameplay, true);
}
