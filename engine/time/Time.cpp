#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
Time g_defaultTime;
Time* g_current = &g_defaultTime;
}  // namespace

Time& Time::current() { return *g_current; }
void Time::setCurrent(Time* time) { g_current = time ? time : &g_defaultTime; }

void Time::beginFrame(float realDelta) {
    inFrame_ = true;
    // Not a number (a broken clock reading) counts as no time, or it would stay in the clocks.
    unscaledDeltaTime_ = std::isnan(realDelta) ? 0.0f : std::clamp(realDelta, 0.0f, maximumDeltaTime_);
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    unscaledTime_ += unscaledDeltaTime_;
    time_ += deltaTime_;
}

}  // namespace engine
