/*
 * Steers two virtual axes from one tracked finger. A press claims the pad through m_Dragging and
 * m_Id, and later drag and release events count only when their id matches. The handlers store the
 * finger's latest record in eventData; update() turns it into an offset from m_Center and writes
 * the axes once per frame, even when no new event came. The axes are created and registered on
 * enable and unregistered by name on disable.
 */
#include "src/input/TouchPad.h"

#include <cmath>

#include "engine/scene/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "src/input/CrossPlatformInputManager.h"

namespace Orbin::InputSystem {

namespace {

/// The UI event system's drag threshold in pixels (the project's when no event system runs).
float dragThreshold() {
    if (const engine::EventSystem* events = engine::EventSystem::current()) return static_cast<float>(events->dragThreshold());
    if (const engine::Runtime* runtime = engine::Runtime::currentOrNull()) {
        return static_cast<float>(runtime->settings().dragThreshold);
    }
    return static_cast<float>(engine::ProjectSettings{}.dragThreshold);
}

}  // namespace

void TouchPad::enabled() {
    m_UseX = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyHorizontal;
    m_UseY = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyVertical;
    if (m_UseX) {
        m_HorizontalVirtualAxis = std::make_shared<VirtualAxis>(horizontalAxisName);
        CrossPlatformInputManager::RegisterVirtualAxis(m_HorizontalVirtualAxis);
    }
    if (m_UseY) {
        m_VerticalVirtualAxis = std::make_shared<VirtualAxis>(verticalAxisName);
        CrossPlatformInputManager::RegisterVirtualAxis(m_VerticalVirtualAxis);
    }
}

void TouchPad::disabled() {
    // Both configured names go, whichever axes this pad registered under them.
    for (const std::string* name : {&horizontalAxisName, &verticalAxisName}) {
        // The lookup uses the names as they are now, so they must not change while the pad is
        // enabled.
        if (!name->empty() && CrossPlatformInputManager::AxisExists(*name)) {
            CrossPlatformInputManager::UnRegisterVirtualAxis(*name);
        }
    }
}

void TouchPad::pointerDown(engine::PointerEventData& data) {
    if (m_Dragging) return;  // one finger steers; others are ignored until it lifts
    m_Dragging = true;
    eventData = data;
    m_Id = data.pointerId;
    m_Center = {data.position.x, data.position.y, 0.0f};
    onDown.raise(data);
}

void TouchPad::drag(engine::PointerEventData& data) {
    if (!m_Dragging || data.pointerId != m_Id) return;
    eventData = data;
    onDrag.raise(data);
}

void TouchPad::pointerUp(engine::PointerEventData& data) {
    if (!m_Dragging || data.pointerId != m_Id) return;
    m_Dragging = false;
    eventData.reset();
    m_Id = -1;
    // update() returns early once m_Dragging is false, so the zero is written here; otherwise the
    // axes would keep their last deflection. It precedes onUp, so subscribers find the pad already
    // at rest.
    UpdateVirtualAxes({0.0f, 0.0f, 0.0f});
    onUp.raise(data);
}

void TouchPad::update() {
    if (!m_Dragging || !eventData) return;
    const engine::Vec2 position = eventData->position;
    if (controlStyle == ControlStyle::Swipe) {
        // The old sample must become the centre before it is overwritten, or the offset would
        // always be 0. A finger that rests for a frame therefore outputs 0.
        m_Center = {m_PreviousTouchPos.x, m_PreviousTouchPos.y, 0.0f};
        m_PreviousTouchPos = position;
    }
    engine::Vec2 offset{position.x - m_Center.x, position.y - m_Center.y};
    const float threshold = dragThreshold();
    if (std::fabs(offset.x) < threshold) offset.x = 0.0f;
    if (std::fabs(offset.y) < threshold) offset.y = 0.0f;
    // With radius 100, offset (30, 40) has direction (0.6, 0.8) and squared length 2500; times
    // 0.0001 that is 0.25, giving (0.15, 0.2).
    const engine::Vec2 output = engine::normalized(offset) * (engine::lengthSquared(offset) * oneDivSqrRadius);
    UpdateVirtualAxes({output.x, output.y, 0.0f});
}

// The flags are checked as well as the pointers because an axis object from an earlier enable is
// kept after axesToUse changes.
void TouchPad::UpdateVirtualAxes(const engine::Vec3& value) {
    if (m_UseX && m_HorizontalVirtualAxis) m_HorizontalVirtualAxis->Update(value.x);
    if (m_UseY && m_VerticalVirtualAxis) m_VerticalVirtualAxis->Update(value.y);
}

}  // namespace Orbin::InputSystem
