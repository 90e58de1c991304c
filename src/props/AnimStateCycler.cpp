/*
 * Checks its fields at start, then runs an endless routine that waits, moves to the next state in
 * the list and wraps round at the end. The routine ends by itself when the animator is gone.
 */
#include "src/props/AnimStateCycler.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "src/shared/Require.h"

namespace Tarvex::Runtime::DebugSystem {

void AnimStateCycler::started() {
    (void)Tarvex::require(animator.get(), "field \"animator\"");
    // walk() indexes the list and takes a remainder by its size, so it must not start on an empty
    // one.
    if (states.empty()) {
        engine::log::warning(displayName() + ": field \"states\" is empty, nothing to play");
        return;
    }
    start(walk());
}

engine::Routine AnimStateCycler::walk() {
    std::vector<int> ids;
    for (const std::string& s : states) ids.push_back(engine::Animator::stringToHash(s));
    const float hold = std::max(holdTime, 0.05f);
    for (std::size_t next = 1;; next = (next + 1) % ids.size()) {
        co_await engine::waitSeconds(hold);
        engine::Animator* a = animator.get();
        if (!a) co_return;  // the animator went with its object
        if (fade > 0.0f) {
            a->crossFade(ids[next], fade);
        } else {
            a->play(ids[next]);
        }
    }
}

}  // namespace Tarvex::Runtime::DebugSystem
