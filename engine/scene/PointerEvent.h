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

}  // namespace engine
