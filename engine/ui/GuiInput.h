#pragma once
// The pointers as the immediate-mode GUI sees them in one frame: which are held down (and where
// they went down), and which were released this frame. Positions are pixels, origin bottom left.

#include <vector>

#include "engine/math/Vec2.h"
#include "engine/scene/PointerEvent.h"

namespace engine {

class GuiInput {
public:
    /// A pointer that is down.
    struct Held {
        int id;         ///< pointer id
        Vec2 down;      ///< where it went down
        Vec2 position;  ///< where it is now
    };
    /// A press that ended this frame.
    struct Release {
        int id;              ///< pointer id
        Vec2 down;           ///< where it went down (this frame or earlier)
        Vec2 up;             ///< where it came up
        bool taken = false;  ///< a control has acted on it
    };

    /// Starts a frame: forgets the last frame's releases, then applies the events in order. An
    /// up or move of a pointer never seen going down is ignored.
    void feed(const std::vector<PointerEvent>& events);
    void reset();

    const std::vector<Held>& held() const { return held_; }
    std::vector<Release>& releases() { return releases_; }
    const std::vector<Release>& releases() const { return releases_; }

private:
    std::vector<Held> held_;          ///< pointers down now
    std::vector<Release> releases_;   ///< presses that ended this frame
};

}  // namespace engine
