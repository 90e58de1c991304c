/*
 * Sets the parameter to low at start, then leaves a routine to alternate it for as long as the
 * animator exists.
 */
#include "src/props/AnimParameterCycler.h"

#include <algorithm>

#include "src/shared/Require.h"

namespace Tarvex::Runtime::DebugSystem {

void AnimParameterCycler::started() {
    Tarvex::require(animator.get(), "field \"animator\"").setFloat(engine::Animator::stringToHash(parameter), low);
    start(swing());
}

engine::Routine AnimParameterCycler::swing() {
    const int id = engine::Animator::stringToHash(parameter);
    const float hold = std::max(holdTime, 0.05f);
    if (startDelay > 0.0f) co_await engine::waitSeconds(startDelay);
    // Begins with up because started() has already set low; with startDelay 1 and holdTime 2, high
    // comes at 3 s and low at 5 s.
    for (bool up = true;; up = !up) {
        co_await engine::waitSeconds(hold);
        engine::Animator* a = animator.get();
        if (!a) co_return;  // the animator went with its object
        a->setFloat(id, up ? high : low);
    }
}

}  // namespace Tarvex::Runtime::DebugSystem
