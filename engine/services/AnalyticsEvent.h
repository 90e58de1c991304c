#pragma once
// One analytics event as the game reported it.

#include "engine/services/AnalyticsValue.h"

#include <chrono>
#include <string>

namespace engine {

struct AnalyticsEvent {
    std::string name;                             ///< e.g. "level_start"
    AnalyticsParams params;                       ///< in the order they were added
    std::chrono::system_clock::time_point time;  ///< wall-clock time of the report
};

}  // namespace engine
