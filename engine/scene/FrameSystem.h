#pragma once
// A module's slots in the engine frame (physics, UI, animation, drawing register one each).

#include <vector>

#include "engine/scene/PointerEvent.h"
#include "engine/scene/TextInputEvent.h"

namespace engine {

class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    /// Inside each physics step, after the components' physicsStep(): simulate, then deliver the
    /// step's contact and trigger notifications.
    virtual void simulatePhysics(float /*step*/) {}
    /// The input phase: the pointer events that arrived since the last frame, in order.
    virtual void processInput(const std::vector<PointerEvent>& /*events*/) {}
    /// The input phase, right after the pointer events: keyboard text, one call per event in order.
    virtual void processText(const TextInputEvent& /*event*/) {}
    /// The animation pass, after afterUpdate().
    virtual void animate(float /*scaledDelta*/) {}
    /// Visibility and drawing (a headless run computes visibility only).
    virtual void render() {}
    /// After every system's render(), before the end of the frame: the picture is finished, and
    /// a window shows it here, so the end of the frame's work (removals, the build of a finished
    /// load) comes after the player sees the frame rather than before.
    virtual void present() {}
};

}  // namespace engine
