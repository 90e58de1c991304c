/*
 * Keeps the list of animators and evaluates them in order on each animate() call. The list may
 * change while a pass runs: a leaving animator only blanks its slot, and a joining one lands
 * beyond the count taken at the start, so indices stay valid.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/scene/Runtime.h"

namespace engine {

namespace {
AnimationSystem* g_current = nullptr;  ///< the system animators join
}  // namespace

AnimationSystem::AnimationSystem(Runtime& runtime) : runtime_(runtime) {
    if (g_current) log::warning("AnimationSystem: a second system replaces the current one");
    g_current = this;
    runtime_.addSystem(*this);
}

AnimationSystem::~AnimationSystem() {
    // A system that was already replaced leaves its successor as the current one.
    if (g_current == this) g_current = nullptr;
    if (Runtime::currentOrNull() == &runtime_) runtime_.removeSystem(*this);
}

AnimationSystem* AnimationSystem::current() { return g_current; }

void AnimationSystem::animate(float scaledDelta) {
    inPass_ = true;
    const std::size_t n = animators_.size();  // those enabled during the pass wait for the next
    for (std::size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i];
        if (!a || a->isDoomed()) continue;
        runtime_.callHook(*a, "animate", [&] { a->evaluate(scaledDelta); });
    }
    inPass_ = false;
    // Blanked slots are dropped only here, once no loop is indexing the list.
    std::erase(animators_, nullptr);
}

// Adding twice has no effect. An animator removed and added again during a pass goes to the end
// and waits for the next pass.
void AnimationSystem::add(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end()) animators_.push_back(&animator);
}

void AnimationSystem::remove(Animator& animator) {
    auto it = std::find(animators_.begin(), animators_.end(), &animator);
    if (it == animators_.end()) return;
    if (inPass_) {
        *it = nullptr;
    } else {
        animators_.erase(it);
    }
}

std::size_t AnimationSystem::count() const {
    return static_cast<std::size_t>(std::count_if(animators_.begin(), animators_.end(), [](const Animator* a) { return a; }));
}

}  // namespace engine
