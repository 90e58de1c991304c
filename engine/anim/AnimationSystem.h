#pragma once
// The animation slot of the frame: evaluates every enabled animator once, in scaled time, after
// afterUpdate() and before the frame's drawn poses (see Runtime.h), in the order the animators
// were enabled (one enabled again goes to the back).
//
// Lifetime: make it after the Runtime and destroy it before or after it; animators join the
// current system as they are enabled, so make it before loading scenes.

#include <cstddef>
#include <vector>

#include "engine/scene/FrameSystem.h"

namespace engine {

class Animator;
class Runtime;

class AnimationSystem final : public FrameSystem {
public:
    explicit AnimationSystem(Runtime& runtime);
    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    /// The system made last and not yet destroyed, or null.
    static AnimationSystem* current();

    void animate(float scaledDelta) override;

    // Called by the animators as they are enabled and disabled.
    void add(Animator& animator);
    void remove(Animator& animator);
    /// Animators that will be evaluated in the next pass.
    std::size_t count() const;

private:
    Runtime& runtime_;                  ///< whose frame this is a slot of
    std::vector<Animator*> animators_;  ///< in order of enabling; null where one left mid-pass
    bool inPass_ = false;               ///< inside animate()
};

}  // namespace engine
