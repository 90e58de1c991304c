#pragma once
// Reports "level_start" and "level_finish" from the game manager's events (IGameFlow), timing
// each level on the wall clock. Subscribes once at creation and never unsubscribes: one per run.

#include <chrono>
#include <optional>

#include "engine/scene/Component.h"

namespace Orbin::Analytics {

class LvlEvents final : public engine::Component {
private:
    void created() override;
    void LevelStartedHandler(int level);
    void LevelFinishedHandler(bool won, int place, int level);

    /// Wall-clock time of the last start; a finish with no start before it reports 0 seconds.
    std::optional<std::chrono::system_clock::time_point> _lvlStartTime;
};

}  // namespace Orbin::Analytics
