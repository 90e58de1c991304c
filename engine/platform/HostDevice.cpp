/*
 * Builds a DeviceInfo from SDL's platform name, uname and the host name; when a system call fails,
 * its part is left out.
 */
#include "engine/platform/HostDevice.h"

#include <SDL.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <array>

namespace engine {

DeviceType deviceTypeOfPlatform(std::string_view platform) {
    // Names must match SDL's spelling exactly, including case: "Linux" is a desktop, "linux" is
    // unknown.
    constexpr std::array<std::string_view, 2> handhelds{"Android", "iOS"};
    constexpr std::array<std::string_view, 7> desktops{"Linux", "Windows", "Mac OS X", "FreeBSD",
                                                       "NetBSD", "OpenBSD", "Haiku"};
    for (std::string_view name : handhelds) {
        if (platform == name) return DeviceType::Handheld;
    }
    for (std::string_view name : desktops) {
        if (platform == name) return DeviceType::Desktop;
    }
    return DeviceType::Unknown;
}

DeviceInfo describeHostDevice() {
    DeviceInfo info;
    // SDL_GetPlatform names the build's platform and needs no SDL_Init.
    const std::string_view platform = SDL_GetPlatform();
    info.type = deviceTypeOfPlatform(platform);
    info.model = std::string(platform);
    if (utsname system{}; uname(&system) == 0 && system.machine[0] != '\0') info.model += " " + std::string(system.machine);
    // Zero-filled and passed with a length of 255, so the last byte stays zero and the text ends
    // even if a long name is cut.
    std::array<char, 256> host{};
    if (gethostname(host.data(), host.size() - 1) == 0) info.name = host.data();
    return info;
}

}  // namespace engine
