#pragma once
// What the game runs on: the kind of device, its model and its name, as the platform layer
// describes it (engine/platform/HostDevice.h on the desktop). Until that is set, the device is
// Unknown with empty texts.

#include <string>
#include <string_view>
#include <utility>

namespace engine {

/// The kind of device, printed by name (deviceTypeName).
enum class DeviceType { Unknown, Handheld, Console, Desktop };

/// "Unknown", "Handheld", "Console" or "Desktop".
constexpr std::string_view deviceTypeName(DeviceType type) {
    switch (type) {
        case DeviceType::Handheld: return "Handheld";
        case DeviceType::Console: return "Console";
        case DeviceType::Desktop: return "Desktop";
        case DeviceType::Unknown: break;
    }
    return "Unknown";
}

struct DeviceInfo {
    DeviceType type = DeviceType::Unknown;  ///< phone, console, computer
    std::string model;                      ///< the hardware or system the maker names
    std::string name;                       ///< the name the owner gave the device (host name)

    /// The device the process runs on, as last set.
    static const DeviceInfo& current() { return stored(); }
    static void setCurrent(DeviceInfo info) { stored() = std::move(info); }

private:
    /// The current device, set by the platform layer at start-up.
    static DeviceInfo& stored() {
        static DeviceInfo device;
        return device;
    }
};

}  // namespace engine
