/*
 * Removes the axis by name, keeping the registry's include out of VirtualAxis.h.
 */
#include "src/input/VirtualAxis.h"

#include "src/input/CrossPlatformInputManager.h"

namespace Orbin::InputSystem {

void VirtualAxis::Remove() { CrossPlatformInputManager::UnRegisterVirtualAxis(name_); }

}  // namespace Orbin::InputSystem
