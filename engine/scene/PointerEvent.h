#pragma once
// A raw pointer event from a backend: a mouse button, a finger, or a line of an input script.

#include "engine/math/Vec2.h"

namespace engine {

struct PointerEvent {
    enum class Type { down, move, up };
    Type type = Type::down;  ///< what happened
    int id = 0;              ///< pointer id: 0 the mouse, one per finger
    Vec2 position;           ///< screen pixels, origin at the bottom left
};

/// "down", "move" or "up": the name input scripts and log lines use.
inline const char* pointerTypeName(PointerEvent::Type type) {
    switch (type) {
        case PointerEvent::Type::down: return "down";
        case PointerEvent::Type::move: return "move";
        case PointerEvent::Type::up: return "up";
    }
    return "move";
}

}  // namespace engine
