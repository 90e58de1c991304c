#pragma once
// Turns pointer events (mouse, fingers, input scripts) into UI callbacks, in the input phase.
//
// For each pointer: a raycast against the raycast-target graphics of enabled canvases, highest
// sortingOrder first, and within a canvas the element drawn last first; a RaycastRedirect on
// the hit graphic's object makes its target the hit object. Press: enter (when new),
// down, initialize-potential-drag. Move: enter/exit as the hit changes; once a pressed pointer
// has moved dragThreshold pixels from the press point on an object that handles drags:
// begin-drag (dragging = true), then drag on each move. Release: up and, when released over the
// pressed object (even after a drag, dragging still true), click; drop on the object under the
// pointer; end-drag; then dragging is cleared; touch pointers exit after up. Up, click, drag and
// end-drag go to the object that took the press or began the drag.
//
// Which objects: the one that takes the press is the first up the hit object's parent chain with
// a pointer-down handler (without one, the first with a click handler); the one that handles
// drags is the first with a drag handler. A drag begun on another object than the pressed one
// takes the press over: the pressed object gets up at once and no click. Drop and the
// enter/exit pairs go to the first object up the chain with that handler; an enter or exit is
// not sent to an object the pointer stays inside (moving between two parts of one button).
// Drop is sent only after a drag, and a drag begins only on a move (a release far from the press
// without a move in between is a plain release). A second press of a pointer that is still down
// releases the first one where it was. The mouse (id 0) keeps its record between presses, so
// moves without a button still enter and exit. Disabled components and objects marked for
// destruction take no callbacks and no hits; what a callback throws is logged like a failing
// hook, and the other callbacks still run.
// One per game, on the kept root; the drag threshold comes from the project settings.

#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/FrameSystem.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Graphic;
class InputField;

class EventSystem : public Component, public FrameSystem {
public:
    static EventSystem* current();

    /// Pixels; read from the project settings when the system comes to life.
    int dragThreshold() const { return dragThreshold_; }
    /// The topmost raycast-target graphic under a screen point, or null.
    Graphic* raycast(const Vec2& screenPixels) const;
    /// The object a press at a screen point would go to (the one taking its pointer-down, else
    /// its click), after a RaycastRedirect on the hit object; null when nothing would take it.
    SceneObject* pressTarget(const Vec2& screenPixels) const;
    void processInput(const std::vector<PointerEvent>& events) override;
    /// Keyboard text for the focused input field.
    void processText(const std::string& utf8);
    /// Typed text and editing keys (Backspace, Enter) for the focused input field.
    void processText(const TextInputEvent& event) override;
    const std::map<int, PointerEventData>& pointers() const { return pointers_; }

    /// The field taking keyboard text, or null. A press anywhere but on it ends its edit.
    InputField* focusedField() const;
    /// Called by a field as a click focuses it; ends the edit of another focused field.
    void setFocusedField(InputField* field);

protected:
    void enabled() override;
    void disabled() override;

private:
    void press(const PointerEvent& e);
    void move(const PointerEvent& e);
    void release(const PointerEvent& e);
    /// Enter and exit as the object under the pointer changes.
    void hover(PointerEventData& data, SceneObject* hit);
    SceneObject* hitObject(const Vec2& screenPixels) const;

    int dragThreshold_ = 10;                   ///< pixels
    std::map<int, PointerEventData> pointers_; ///< per pointer id while it is down (the mouse's always)
    std::map<int, bool> held_;                 ///< pointer ids that are down
    Ref<InputField> focused_;                  ///< the field being edited
};

}  // namespace engine
