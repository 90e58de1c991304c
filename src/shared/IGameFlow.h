#pragma once
// What the floors below the game manager hear from it and ask of it: a level's start and finish,
// and ending the level. The GameManager implements it and becomes `current` at its creation, so
// the character and the analytics need not include it.

#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace Tarvex {

class IGameFlow {
public:
    /// (level) — the saved level, when a level starts.
    static inline engine::Event<int> LevelStarted;
    /// (won, place, level) — the level before any advance.
    static inline engine::Event<bool, int, int> LevelFinished;
    /// (won)
    static inline engine::Event<bool> WinEvent;

    /// The registered game manager; absent before it is created and once it is destroyed.
    static inline engine::Ref<IGameFlow> current;

    /// Ends the current level as won or lost, with the player's place.
    virtual void GoToResult(bool win, int place) = 0;

protected:
    ~IGameFlow() = default;
};

}  // namespace Tarvex
