/*
 * Switches the canvas before raising the event, so listeners see the new visibility.
 */
#include "src/ui/WindowBase.h"

#include "src/shared/Require.h"

namespace Orbin::WindowsManager {

void WindowBase::Show() {
    Tarvex::require(windowCanvas.get(), "field \"windowCanvas\"").setEnabled(true);
    onShow.raise();
}

void WindowBase::Hide() {
    Tarvex::require(windowCanvas.get(), "field \"windowCanvas\"").setEnabled(false);
    onHide.raise();
}

void WindowBase::started() {
    // Both calls are virtual, so a derived window's override runs here too.
    if (state == WindowStates::disabled) {
        Hide();
    } else {
        Show();
    }
}

}  // namespace Orbin::WindowsManager
