#pragma once
// The process-wide registry of named virtual axes and buttons that on-screen controls write and
// gameplay reads ("Horizontal", "Vertical", "Jump"). It always runs in touch mode: every query is
// answered from the registered virtual values.
//
// Reading or setting a name nobody registered registers a fresh axis or button under it first,
// so a read never fails and later reads see the same object; a control registering that name
// afterwards then fails with the duplicate-name error and is not heard.

#include <memory>
#include <string_view>

#include "src/input/VirtualAxis.h"
#include "src/input/VirtualButton.h"

namespace Orbin::InputSystem {

class CrossPlatformInputManager {
public:
    using VirtualAxis = Orbin::InputSystem::VirtualAxis;
    using VirtualButton = Orbin::InputSystem::VirtualButton;

    CrossPlatformInputManager() = delete;

    /// Registers under the axis's name; a taken name logs "There is already a virtual axis named
    /// <name> registered." and keeps the registered axis.
    static void RegisterVirtualAxis(std::shared_ptr<VirtualAxis> axis);
    /// Registers under the button's name; a taken name logs an error and keeps the registered one.
    static void RegisterVirtualButton(std::shared_ptr<VirtualButton> button);
    /// Removes the name if registered. Throws std::invalid_argument for an empty name.
    static void UnRegisterVirtualAxis(std::string_view name);
    /// Removes the name if registered. Throws std::invalid_argument for an empty name.
    static void UnRegisterVirtualButton(std::string_view name);

    static bool AxisExists(std::string_view name);
    static bool ButtonExists(std::string_view name);
    /// The registered axis, or null.
    static std::shared_ptr<VirtualAxis> VirtualAxisReference(std::string_view name);
    /// Whether the name was registered by an axis that does not follow the platform's input.
    static bool AlwaysUsesVirtual(std::string_view name);

    static float GetAxis(std::string_view name);
    static void SetAxis(std::string_view name, float value);

    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static void SetButtonDown(std::string_view name);
    static void SetButtonUp(std::string_view name);

private:
    static VirtualAxis& axisOrRegister(std::string_view name);
    static VirtualButton& buttonOrRegister(std::string_view name);
};

}  // namespace Orbin::InputSystem
