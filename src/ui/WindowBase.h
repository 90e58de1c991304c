#pragma once
// The base of every window: one canvas, switched on to show and off to hide. The window's
// object stays active while hidden, so its components keep running.

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/ui/Canvas.h"
#include "src/shared/Windows.h"

namespace Orbin::WindowsManager {

class WindowBase : public engine::Component {
public:
    /// Raised after the window has been shown.
    engine::Event<> onShow;
    /// Raised after the window has been hidden.
    engine::Event<> onHide;

    engine::Ref<engine::Canvas> windowCanvas;          ///< on = shown
    WindowStates state = WindowStates::disabled;       ///< last state the manager gave it
    Windows window = Windows::Menu;                    ///< its kind

    static void describe(engine::Fields<WindowBase>& f) {
        f.add("windowCanvas", &WindowBase::windowCanvas);
        f.add("state", &WindowBase::state);
        f.add("window", &WindowBase::window);
    }

    /// Canvas on, then onShow. Leaves `state` alone.
    virtual void Show();
    /// Canvas off, then onHide. Leaves `state` alone.
    virtual void Hide();
    /// A hook for windows that take a set-up value; nothing here.
    virtual void SetUp(bool /*result*/) {}

protected:
    /// Applies the editor state once: Hide() when disabled, Show() when enabled.
    void started() override;
};

}  // namespace Orbin::WindowsManager
