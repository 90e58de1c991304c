#pragma once
// The ring of the on-screen joystick, drawn where the finger goes down. Hidden until the knob
// shows it; before the first frame it measures itself and tells the main touch pad its radius,
// so that the pad's full deflection matches the drawn ring.

#include "engine/core/Ref.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/ui/CanvasRenderer.h"
#include "engine/ui/RectTransform.h"

namespace Pellmar::Runtime::InterfaceSystem {

class JoystickBaseController final : public engine::Component {
public:
    engine::Ref<engine::CanvasRenderer> renderer;     ///< the ring graphic's renderer
    engine::Ref<engine::RectTransform> rectTransform;  ///< the ring's rectangle

    static void describe(engine::Fields<JoystickBaseController>& f) {
        f.add("renderer", &JoystickBaseController::renderer);
        f.add("rectTransform", &JoystickBaseController::rectTransform);
    }

    /// Half the ring's drawn height in screen pixels; set before the first frame.
    float Radius() const { return radius_; }
    float SqrRadius() const { return sqrRadius_; }
    /// The ring's position on the screen (pixels; world position on the overlay canvas).
    engine::Vec2 Position() const;
    engine::Vec2 AnchoredPosition() const;

    /// Puts the ring's centre at a screen position.
    void Move(const engine::Vec2& position);
    /// Hides the ring (alpha 0) or shows it (alpha 1).
    void Cull(bool cull);

private:
    void created() override;
    void started() override;

    // The editor references; a missing one throws MissingReference naming the field.
    engine::RectTransform& rect() const;
    engine::CanvasRenderer& ringRenderer() const;

    float radius_ = 0.0f;     ///< pixels
    float sqrRadius_ = 0.0f;  ///< radius_²
};

}  // namespace Pellmar::Runtime::InterfaceSystem
