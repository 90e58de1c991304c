#include "engine/motion/LandingDip.h"

#include <cmath>

#include "engine/time/Time.h"

namespace engine {

Routine LandingDip::run() {
    const unsigned run = ++runs_;
    offset_ = 0.0f;
    if (!settings || settings->duration <= 0.0f) co_return;
    const float amount = settings->amount;
    const float duration = settings->duration;
    // Steps are counted rather than their lengths summed, so the peak lands exactly on the
    // step that reaches `duration` and the dip ends on the one that reaches twice that.
    for (int steps = 1;; ++steps) {
        co_await nextPhysicsStep();
        if (runs_ != run) co_return;  // a newer landing took over
        const float t = static_cast<float>(steps) * Time::current().fixedDeltaTime() / duration;
        if (t >= 2.0f - 1e-4f) break;
        offset_ = amount * (1.0f - std::fabs(1.0f - t));
    }
    offset_ = 0.0f;
}

void LandingDip::reset() {
    ++runs_;
    offset_ = 0.0f;
}

}  // namespace engine
