#pragma once
// The knob of the on-screen joystick. It follows the main touch pad's finger: shown with the
// ring where the finger goes down, kept on the ring while the finger is beyond it, and hidden
// with the ring when the finger lifts (neither is moved back). The movement value itself is the
// pad's; this only draws.

#include "engine/core/Ref.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "src/input/JoystickBaseController.h"

namespace Orbin::InputSystem {
class TouchPad;
}

namespace Pellmar::Runtime::InterfaceSystem {

class JoystickController final : public engine::Component {
public:
    engine::Ref<engine::CanvasRenderer> renderer;     ///< the knob graphic's renderer
    engine::Ref<engine::RectTransform> rectTransform;  ///< the knob's rectangle
    engine::Ref<JoystickBaseController> joysticBase;  ///< the ring it sits in
    engine::Vec2 joystickCenter;                       ///< screen pixels: where the current touch went down

    static void describe(engine::Fields<JoystickController>& f) {
        f.add("renderer", &JoystickController::renderer);
        f.add("rectTransform", &JoystickController::rectTransform);
        f.add("joysticBase", &JoystickController::joysticBase);
    }

    // The main touch pad's onDown, onDrag and onUp.
    void DownHandler(engine::PointerEventData& e);
    void DragHandler(engine::PointerEventData& e);
    void UpHandler(engine::PointerEventData& e);

private:
    void created() override;
    void started() override;
    void destroying() override;

    // The editor references; a missing one throws MissingReference naming the field.
    engine::RectTransform& rect() const;
    engine::CanvasRenderer& knobRenderer() const;
    JoystickBaseController& ring() const;

    engine::Ref<Orbin::InputSystem::TouchPad> pad_;  ///< the pad whose events it follows
};

}  // namespace Pellmar::Runtime::InterfaceSystem
