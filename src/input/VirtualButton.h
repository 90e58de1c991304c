#pragma once
// A named button in the virtual input registry. Frames are the engine's frame count: a press
// made during frame N reads as "down" during frame N + 1 (the frame whose physics steps and
// updates come next), a release as "up" likewise.

#include <string>

namespace Orbin::InputSystem {

class VirtualButton {
public:
    explicit VirtualButton(std::string name) : VirtualButton(std::move(name), true) {}
    VirtualButton(std::string name, bool matchToInputSettings)
        : name_(std::move(name)), matchWithInputManager_(matchToInputSettings) {}

    const std::string& name() const { return name_; }
    bool matchWithInputManager() const { return matchWithInputManager_; }

    /// Presses the button; pressing it while it is held changes nothing.
    void Pressed();
    /// Lets it go and records the frame.
    void Released();

    /// Held now.
    bool GetButton() const { return m_Pressed; }
    /// The last press happened in the frame just before the current one.
    bool GetButtonDown() const;
    /// The last release happened in the frame just before the current one.
    bool GetButtonUp() const;

private:
    std::string name_;                    ///< the registry key
    bool matchWithInputManager_;          ///< false: always answered from the virtual value
    int m_LastPressedFrame = -5;  ///< frame count of the last press
    int m_ReleasedFrame = -5;     ///< frame count of the last release
    bool m_Pressed = false;               ///< held
};

}  // namespace Orbin::InputSystem
