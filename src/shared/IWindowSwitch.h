#pragma once
// What the game manager asks of the windows: show one kind, hide one kind. The WindowManager
// implements it and becomes `current` at its creation, so the game manager need not include it.

#include "engine/core/Ref.h"
#include "src/shared/Windows.h"

namespace Orbin::WindowsManager {

class IWindowSwitch {
public:
    /// The registered window manager; absent before it is created and once it is destroyed.
    static inline engine::Ref<IWindowSwitch> current;

    /// Shows the windows of one kind; unless additive, hides every other enabled window.
    virtual void Show(Windows window, bool additive) = 0;
    /// Hides the enabled windows of one kind.
    virtual void Hide(Windows window) = 0;

protected:
    ~IWindowSwitch() = default;
};

}  // namespace Orbin::WindowsManager
