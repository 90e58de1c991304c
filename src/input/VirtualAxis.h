#pragma once
// A named stick or slider value in the virtual input registry, written by on-screen controls and
// read by name through CrossPlatformInputManager.

#include <string>

namespace Orbin::InputSystem {

class VirtualAxis {
public:
    /// An axis that follows the platform's input when there is one.
    explicit VirtualAxis(std::string name) : VirtualAxis(std::move(name), true) {}
    VirtualAxis(std::string name, bool matchToInputSettings)
        : name_(std::move(name)), matchWithInputManager_(matchToInputSettings) {}

    const std::string& name() const { return name_; }
    /// False when the registry must always answer with the virtual value.
    bool matchWithInputManager() const { return matchWithInputManager_; }

    /// Stores a new value.
    void Update(float value) { value_ = value; }
    float GetValue() const { return value_; }
    /// Unregisters this axis's name from the registry.
    void Remove();

private:
    std::string name_;             ///< the registry key
    bool matchWithInputManager_;   ///< see matchWithInputManager()
    float value_ = 0.0f;           ///< the last value written
};

}  // namespace Orbin::InputSystem
