#pragma once
// The menu over a freshly loaded level: it waits for the first touch anywhere on the screen,
// then hides itself and tells the game manager to start the level.
//
// It listens to the input manager's PointerDown entry, not to its own controls, from Show()
// (with _hideByTap on) until the first press. Dismissing itself leaves its recorded state
// enabled: only the window manager writes that.

#include "engine/scene/Fields.h"
#include "engine/ui/PointerEventData.h"
#include "src/ui/WindowBase.h"

class Window_Menu final : public Orbin::WindowsManager::WindowBase {
public:
    bool _hideByTap = true;  ///< the first relayed pointer-down dismisses the menu

    static void describe(engine::Fields<Window_Menu>& f) {
        f.inherit<WindowBase>();
        f.add("_hideByTap", &Window_Menu::_hideByTap);
    }

    /// Canvas on, onShow; then, with _hideByTap, waits for the first pointer-down.
    void Show() override;
    /// Canvas off, onHide.
    void Hide() override;

private:
    /// The first press while shown: stop listening, hide, start the level.
    void PointerDownHandler(engine::PointerEventData& eventData);
};
