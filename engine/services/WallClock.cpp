#include "engine/services/WallClock.h"

#include <utility>

namespace engine {
namespace {

// Function-local so the clock works during static initialisation of other files.
std::function<WallClock::TimePoint()>& source() {
    static std::function<WallClock::TimePoint()> s;
    return s;
}

}  // namespace

WallClock::TimePoint WallClock::now() {
    const auto& s = source();
    return s ? s() : std::chrono::system_clock::now();
}

double WallClock::secondsBetween(TimePoint from, TimePoint to) {
    return std::chrono::duration<double>(to - from).count();
}

void WallClock::setSource(std::function<TimePoint()> s) { source() = std::move(s); }

void WallClock::resetSource() { source() = nullptr; }

}  // namespace engine
