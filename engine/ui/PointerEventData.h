#pragma once
// What every pointer callback receives: one record per pointer, updated in place.

#include "engine/core/Ref.h"
#include "engine/math/Vec2.h"
#include "engine/scene/SceneObject.h"

namespace engine {

struct PointerEventData {
    int pointerId = 0;             ///< 0 the mouse, one per finger
    Vec2 position;                 ///< screen pixels, origin bottom left
    Vec2 pressPosition;            ///< where the current press went down
    Vec2 delta;                    ///< movement since the last event
    bool dragging = false;         ///< moved the drag threshold since the press (set through up, click, end drag)
    bool eligibleForClick = false; ///< a press that may still click
    Vec2 scrollDelta;              ///< for scroll events
    Ref<SceneObject> pointerEnter;     ///< the object under the pointer
    Ref<SceneObject> pointerPress;     ///< the object that received the press
    Ref<SceneObject> pointerDrag;      ///< the object that handles this drag
};

}  // namespace engine
