#pragma once
// Describes the machine the process runs on for engine::DeviceInfo: the type from SDL's platform
// name (Android and iOS are handhelds; Linux, Windows, macOS and the BSDs desktops; anything
// else unknown), the model as that platform name and the processor architecture
// ("Linux x86_64"), the name as the host name.

#include <string_view>

#include "engine/core/DeviceInfo.h"

namespace engine {

/// The type a platform name of SDL (SDL_GetPlatform) stands for.
DeviceType deviceTypeOfPlatform(std::string_view platform);

/// This machine, described; sets nothing.
DeviceInfo describeHostDevice();

}  // namespace engine
