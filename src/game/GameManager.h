#pragma once
// The spine of the game: sets a level up, starts it, ends it and moves on to the next.
//
// Phases follow from the calls: SetUp (menu or Play) → playing → GoToResult → result →
// GoToGamePlay → SetUp again. The class-level events (LevelStarted, LevelFinished, WinEvent,
// declared by IGameFlow) hold a do-nothing handler, so they are always raised. The windows are
// reached through IWindowSwitch, which the WindowManager above this floor implements.

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Scene.h"
#include "src/shared/IGameFlow.h"
#include "src/shared/LevelsData.h"
#include "src/shared/SceneSingleton.h"

class GameManager final : public Orbin::Code::Extensions::SceneSingleton<GameManager>, public Tarvex::IGameFlow {
public:
    int _apearsUntil = -1;                          ///< menu before saved levels below this; −1: always
    bool _apearsOnlyFirstLvlAfterRestart = false;   ///< menu only at the first set-up of the run
    bool _showResultOverGamePlay = false;           ///< the result window leaves other windows as they are
    bool _restartOnLose = true;                     ///< a lost level is played again
    std::shared_ptr<Orbin::Core::Levels::LevelsData> _levelsData;  ///< the catalogue
    /// The scene of a catalogue level the first set-up loads instead of the saved level's (a
    /// level tried straight from the command line); empty: the saved level. Not content.
    std::string firstLevelScene;

    static void describe(engine::Fields<GameManager>& f) {
        f.add("_apearsUntil", &GameManager::_apearsUntil);
        f.add("_apearsOnlyFirstLvlAfterRestart", &GameManager::_apearsOnlyFirstLvlAfterRestart);
        f.add("_showResultOverGamePlay", &GameManager::_showResultOverGamePlay);
        f.add("_restartOnLose", &GameManager::_restartOnLose);
        f.add("_levelsData", &GameManager::_levelsData);
    }

    bool Won() const { return won_; }
    int Place() const { return place_; }

    /// Ends the current level: LevelFinished, WinEvent, the result window, then the advance on
    /// a win (or on any finish when _restartOnLose is off). Every call repeats all of it.
    void GoToResult(bool win, int place) override;
    /// Sets up the next level; once its scene has loaded, swaps the result window for the
    /// gameplay window.
    void GoToGamePlay();
    /// The menu was dismissed.
    void MenuHided() { Play(); }

private:
    void created() override;
    void started() override;
    engine::Routine firstSetUp();
    void SetUp();
    void Play();
    void NextLevel();
    void SceneLoadedHandler(engine::Scene& scene);

    bool _firstGame = true;  ///< until the first menu under _apearsOnlyFirstLvlAfterRestart
    bool won_ = false;       ///< outcome of the last finished level
    int place_ = 0;          ///< place passed with the last finish
};
