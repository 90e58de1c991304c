#pragma once
// Turns pointer events (mouse, fingers, input scripts) into UI callbacks, in the input phase.
//
// For each pointer: a raycast against the raycast-target graphics of enabled canvases, highest
// sortingOrder first, and within a canvas the element drawn last first. Press: enter (when new),
// down, initialize-potential-drag. Move: enter/exit as the hit changes; once a pressed pointer
// has moved dragThreshold pixels from the press point on an object that handles drags:
// begin-drag (dragging = true), then drag on each move. Release: up and, when released over the
// pressed object (even after a drag, dragging still true), click; drop on the object under the
// pointer; end-drag; then dragging is cleared; touch pointers exit after up. Up, click, drag and
// end-drag go to the object that took the press or began the drag.
// One per game, on the kept root; the drag threshold comes from the project settings.

#include <map>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/FrameSystem.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Graphic;

class EventSystem : public Component, public FrameSystem {
public:
    static EventSystem* current();

    /// Pixels; read from the project settings when the system comes to life.
    int dragThreshold() const { return dragThreshold_; }
    /// The topmost raycast-target graphic under a screen point, or null.
    Graphic* raycast(const Vec2& screenPixels) const;
    void processInput(const std::vector<PointerEvent>& events) override;
    /// Keyboard text for the focused input field.
    void processText(const std::string& utf8);
    const std::map<int, PointerEventData>& pointers() const { return pointers_; }

protected:
    void enabled() override;
    void disabled() override;

private:
    int dragThreshold_ = 10;                   ///< pixels
    std::map<int, PointerEventData> pointers_; ///< one record per pointer id, kept while it is down
};

}  // namespace engine
