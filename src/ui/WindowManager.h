#pragma once
// Knows every window by kind and shows or hides them; the only writer of their states.
// Show and Hide walk _windows in array order, so every window of a kind is affected,
// duplicates included. It is the game manager's IWindowSwitch.

#include <map>
#include <vector>

#include "engine/core/Ref.h"
#include "src/shared/IWindowSwitch.h"
#include "src/shared/SceneSingleton.h"
#include "src/ui/WindowBase.h"

namespace Orbin::WindowsManager {

class WindowManager final : public Orbin::Code::Extensions::SceneSingleton<WindowManager>, public IWindowSwitch {
public:
    std::vector<engine::Ref<WindowBase>> _windows;  ///< every window, in visiting order

    static void describe(engine::Fields<WindowManager>& f) { f.add("_windows", &WindowManager::_windows); }

    /// Shows the windows of one kind; unless additive, hides every other enabled window.
    void Show(Windows window, bool additive) override;
    /// Hides the enabled windows of one kind.
    void Hide(Windows window) override;
    /// Re-applies every window's recorded state.
    void SetUp();
    /// Calls SetUp(value) on every window of that kind.
    void SetUp(Windows window, bool value);
    /// The first window registered for the kind; throws std::out_of_range when there is none.
    WindowBase& operator[](Windows window) const;

private:
    void created() override;

    std::map<Windows, engine::Ref<WindowBase>> windows;  ///< lookup by kind, filled at creation
};

}  // namespace Orbin::WindowsManager
