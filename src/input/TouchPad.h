#pragma once
// The floating movement stick: one finger pressed anywhere on the pad's element steers by its
// offset from the press point, written every frame into two named virtual axes.
//
// Response: direction of the offset, length (|offset| / radius)², not clamped (1 at the radius,
// 4 at twice it); per axis, a component below the drag threshold counts as 0. Until SetRadius has
// been called the pad outputs (0, 0).
// Clock: the pad samples in update(); movement reads the axes in physics steps, which run before
// the update phase, so a step sees the value written in the previous frame.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Event.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/ui/PointerHandlers.h"
#include "src/input/VirtualAxis.h"

namespace Orbin::InputSystem {

class TouchPad final : public engine::Component,
                       public engine::PointerDownHandler,
                       public engine::DragHandler,
                       public engine::PointerUpHandler {
public:
    /// Which of the two axes the pad drives.
    enum class AxisOption : int { Both = 0, OnlyHorizontal = 1, OnlyVertical = 2 };
    /// What the offset is measured from: the press point (Absolute, Relative) or the finger's
    /// position in the previous frame (Swipe).
    enum class ControlStyle : int { Absolute = 0, Relative = 1, Swipe = 2 };

    engine::Event<engine::PointerEventData&> onDown;  ///< the tracked finger went down
    engine::Event<engine::PointerEventData&> onUp;    ///< the tracked finger was lifted
    engine::Event<engine::PointerEventData&> onDrag;  ///< the tracked finger moved

    AxisOption axesToUse = AxisOption::Both;             ///< driven axes
    ControlStyle controlStyle = ControlStyle::Absolute;  ///< offset origin
    std::string horizontalAxisName = "Horizontal";       ///< registry name of the x axis
    std::string verticalAxisName = "Vertical";           ///< registry name of the y axis
    float Xsensitivity = 1.0f;                           ///< authored; no behaviour reads it
    float Ysensitivity = 1.0f;                           ///< authored; no behaviour reads it

    static void describe(engine::Fields<TouchPad>& f);

    /// Full deflection at `radius` screen pixels from the press point.
    void SetRadius(float radius) { oneDivSqrRadius = 1.0f / (radius * radius); }
    /// Moves the point offsets are measured from.
    void UpdateCenter(const engine::Vec2& position) { m_Center = {position.x, position.y, 0.0f}; }

    void pointerDown(engine::PointerEventData& data) override;
    void drag(engine::PointerEventData& data) override;
    void pointerUp(engine::PointerEventData& data) override;

    // Read-only views of the tracking state.
    bool IsDragging() const { return m_Dragging; }
    /// Pointer id of the tracked finger, −1 when none.
    int TrackedId() const { return m_Id; }
    float OneDivSqrRadius() const { return oneDivSqrRadius; }

private:
    void enabled() override;
    void disabled() override;
    void update() override;

    void UpdateVirtualAxes(const engine::Vec3& value);

    bool m_UseX = false;                                        ///< drives the horizontal axis
    bool m_UseY = false;                                        ///< drives the vertical axis
    std::shared_ptr<VirtualAxis> m_HorizontalVirtualAxis;       ///< created at enable; written directly
    std::shared_ptr<VirtualAxis> m_VerticalVirtualAxis;         ///< created at enable; written directly
    bool m_Dragging = false;                                    ///< a finger is tracked
    int m_Id = -1;                                              ///< tracked pointer id, −1 when none
    std::optional<engine::PointerEventData> eventData;          ///< the tracked finger's latest record
    engine::Vec2 m_PreviousTouchPos;                            ///< Swipe: last sample; kept across presses
    float oneDivSqrRadius = 0.0f;                               ///< 1 / radius², radius in pixels
    engine::Vec3 m_Center;                                      ///< pixels, z = 0: where offsets start
};

}  // namespace Orbin::InputSystem

template <>
struct engine::EnumNames<Orbin::InputSystem::TouchPad::AxisOption> {
    using T = Orbin::InputSystem::TouchPad::AxisOption;
    static constexpr std::array<std::pair<T, std::string_view>, 3> entries{{
        {T::Both, "Both"}, {T::OnlyHorizontal, "OnlyHorizontal"}, {T::OnlyVertical, "OnlyVertical"}}};
};

template <>
struct engine::EnumNames<Orbin::InputSystem::TouchPad::ControlStyle> {
    using T = Orbin::InputSystem::TouchPad::ControlStyle;
    static constexpr std::array<std::pair<T, std::string_view>, 3> entries{{
        {T::Absolute, "Absolute"}, {T::Relative, "Relative"}, {T::Swipe, "Swipe"}}};
};

inline void Orbin::InputSystem::TouchPad::describe(engine::Fields<TouchPad>& f) {
    f.add("axesToUse", &TouchPad::axesToUse);
    f.add("controlStyle", &TouchPad::controlStyle);
    f.add("horizontalAxisName", &TouchPad::horizontalAxisName);
    f.add("verticalAxisName", &TouchPad::verticalAxisName);
    f.add("Xsensitivity", &TouchPad::Xsensitivity);
    f.add("Ysensitivity", &TouchPad::Ysensitivity);
}
