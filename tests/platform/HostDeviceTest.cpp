// The device information the desktop gives the game: the type from SDL's platform name, printed
// by name, and this machine's model and host name.

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <string>

#include "engine/platform/HostDevice.h"

namespace {

TEST(HostDevice, PlatformNamesMapToDeviceTypesPrintedByName) {
    struct Case {
        const char* platform;
        engine::DeviceType type;
        const char* printed;
    };
    // The match is exact: "linux" in lower case gives Unknown, as do the empty name and
    // Emscripten.
    const Case cases[] = {
        {"Android", engine::DeviceType::Handheld, "Handheld"}, {"iOS", engine::DeviceType::Handheld, "Handheld"},
        {"Linux", engine::DeviceType::Desktop, "Desktop"},     {"Windows", engine::DeviceType::Desktop, "Desktop"},
        {"Mac OS X", engine::DeviceType::Desktop, "Desktop"},  {"Emscripten", engine::DeviceType::Unknown, "Unknown"},
        {"", engine::DeviceType::Unknown, "Unknown"},          {"linux", engine::DeviceType::Unknown, "Unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.platform);
        EXPECT_EQ(engine::deviceTypeOfPlatform(c.platform), c.type);
        EXPECT_EQ(engine::deviceTypeName(engine::deviceTypeOfPlatform(c.platform)), c.printed);
    }
    // No platform in the table maps to Console, so its printed name is checked directly.
    EXPECT_EQ(engine::deviceTypeName(engine::DeviceType::Console), "Console");
}

// Needs a Linux machine, since the expected type and the start of the model are fixed to it.
TEST(HostDevice, ThisLinuxMachineIsADesktopNamedByItsHost) {
    const engine::DeviceInfo device = engine::describeHostDevice();
    EXPECT_EQ(device.type, engine::DeviceType::Desktop);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(device.model.rfind("Linux ", 0), 0u) << device.model;
    EXPECT_GT(device.model.size(), std::string("Linux ").size()) << "the architecture follows the platform";
    // Zero-filled and passed one byte short, so the last byte stays zero and the name ends even if
    // it was cut off.
    std::array<char, 256> host{};
    ASSERT_EQ(gethostname(host.data(), host.size() - 1), 0);
    EXPECT_EQ(device.name, host.data());
}

}  // namespace
