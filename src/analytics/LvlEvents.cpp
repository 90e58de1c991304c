/*
 * Remembers when the last level started and passes each start and finish on to EventsManager, the
 * finish with the elapsed whole seconds.
 */
#include "src/analytics/LvlEvents.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/services/WallClock.h"
#include "src/analytics/EventsManager.h"
#include "src/shared/IGameFlow.h"

namespace Orbin::Analytics {

void LvlEvents::created() {
    Tarvex::IGameFlow::LevelFinished.subscribe(this, &LvlEvents::LevelFinishedHandler);
    Tarvex::IGameFlow::LevelStarted.subscribe(this, &LvlEvents::LevelStartedHandler);
}

void LvlEvents::LevelStartedHandler(int level) {
    _lvlStartTime = engine::WallClock::now();
    // Level 3 goes out as number 3, name "Level_3" and count 3.
    EventsManager::Instance().SendLevelStart(level, "Level_" + std::to_string(level), level, 1, false, "standart");
}

void LvlEvents::LevelFinishedHandler(bool won, int place, int level) {
    int time = 0;
    if (_lvlStartTime) {
        const double elapsed = engine::WallClock::secondsBetween(*_lvlStartTime, engine::WallClock::now());
        // Drops the fraction, so 61.9 seconds count as 61.
        const double whole = std::trunc(elapsed);
        // Casting a double outside int's range is undefined, so it is clamped first. Elapsed time
        // can be negative if the wall clock is set back.
        time = whole >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
               : whole <= std::numeric_limits<int>::min() ? std::numeric_limits<int>::min()
                                                           : static_cast<int>(whole);
    }
    EventsManager::Instance().SendLevelFinish(level, "Level_" + std::to_string(level), level, 1, won ? "Won" : "Lost", time,
                                              place, false, "standart");
}

}  // namespace Orbin::Analytics
