#pragma once
// The player's wall clock: real date and time, never scaled, paused or clamped like the game's
// clocks in engine/time. Used for timestamps that leave the game (analytics, kept-aside saves).

#include <chrono>
#include <functional>

namespace engine {

class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    /// The current date and time, with the precision of the system clock (sub-second).
    static TimePoint now();
    /// Seconds from `from` to `to`, with fractions; negative when `to` is earlier.
    static double secondsBetween(TimePoint from, TimePoint to);

    /// Tests: read the time from `source` instead of the system clock (an empty function resets).
    static void setSource(std::function<TimePoint()> source);
    static void resetSource();
};

}  // namespace engine
