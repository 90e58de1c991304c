/*
 * Keeps a recorded state per window and calls a window's Show() or Hide() only when that state
 * changes. Requests by kind walk the whole list, while the map built at creation serves only
 * single lookups.
 */
#include "src/ui/WindowManager.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace Orbin::WindowsManager {

void WindowManager::created() {
    SceneSingleton::created();
    // Only the instance that holds the singleton becomes the current switch.
    if (Instance() == this) IWindowSwitch::current.reset(this);
    for (const auto& w : _windows) {
        if (!w) continue;
        // The first window keeps the map entry; a duplicate still answers Show() and Hide()
        // through the list.
        if (windows.count(w->window)) {
            engine::log::error(engine::text::format("Duplicate windows: {0}", {std::string(name(w->window))}));
            continue;
        }
        windows[w->window] = w;
    }
}

void WindowManager::Show(Windows window, bool additive) {
    for (const auto& ref : _windows) {
        WindowBase& w = ref.require();
        if (w.window == window) {
            if (w.state == WindowStates::disabled) {
                // Written before the call, so onShow listeners already read the new state.
                w.state = WindowStates::enabled;
                w.Show();
            }
        } else if (!additive && w.state == WindowStates::enabled) {
            w.state = WindowStates::disabled;
            w.Hide();
        }
    }
}

void WindowManager::Hide(Windows window) {
    for (const auto& ref : _windows) {
        WindowBase& w = ref.require();
        if (w.window == window && w.state == WindowStates::enabled) {
            w.state = WindowStates::disabled;
            w.Hide();
        }
    }
}

void WindowManager::SetUp() {
    for (const auto& ref : _windows) {
        WindowBase& w = ref.require();
        // Unlike Show(kind), this ignores whether anything changed, so onShow or onHide is raised
        // again for each window.
        if (w.state == WindowStates::disabled) {
            w.Hide();
        } else {
            w.Show();
        }
    }
}

void WindowManager::SetUp(Windows window, bool value) {
    for (const auto& ref : _windows) {
        WindowBase& w = ref.require();
        if (w.window == window) w.SetUp(value);
    }
}

WindowBase& WindowManager::operator[](Windows window) const {
    auto it = windows.find(window);
    // An empty reference counts as a missing kind.
    if (it == windows.end() || !it->second) throw std::out_of_range("no window of kind " + std::string(name(window)));
    return *it->second;
}

}  // namespace Orbin::WindowsManager
