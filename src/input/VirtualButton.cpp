/*
 * Stamps presses and releases with the frame count, which the down and up queries compare with the
 * frame before the current one.
 */
#include "src/input/VirtualButton.h"

#include "engine/time/Time.h"

namespace Orbin::InputSystem {

namespace {
int currentFrame() { return static_cast<int>(engine::Time::current().frameCount()); }
}  // namespace

void VirtualButton::Pressed() {
    // Without this return, repeated calls during a hold would renew the stamp and keep
    // GetButtonDown true.
    if (m_Pressed) return;
    m_Pressed = true;
    m_LastPressedFrame = currentFrame();
}

void VirtualButton::Released() {
    m_Pressed = false;
    m_ReleasedFrame = currentFrame();
}

bool VirtualButton::GetButtonDown() const { return m_LastPressedFrame == engine::Time::current().frameCount() - 1; }

bool VirtualButton::GetButtonUp() const { return m_ReleasedFrame == engine::Time::current().frameCount() - 1; }

}  // namespace Orbin::InputSystem
