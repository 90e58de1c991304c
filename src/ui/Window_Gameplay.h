#pragma once
// The window over a level being played: the level number and two debug buttons that end the
// level as won or lost. The buttons answer only while the window is shown through Show(), and
// exist for the player only in a debug run (ShowDebugButtons, ./play --debug): otherwise their
// objects are made inactive when the window is created, so they are neither drawn nor pressed.
// The label is written on Show() only, so a window that stays up across a level change keeps
// the old number.

#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Fields.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/ui/WindowBase.h"

class Window_Gameplay final : public Orbin::WindowsManager::WindowBase {
public:
    engine::Ref<engine::Button> debugWinLevel;   ///< ends the level as won
    engine::Ref<engine::Button> debugLoseLevel;  ///< ends the level as lost
    engine::Ref<engine::Text> _levelText;        ///< "LEVEL n", n the saved level + 1

    /// Whether windows created from now on keep their debug buttons active (a debug run).
    static inline bool ShowDebugButtons = false;

    static void describe(engine::Fields<Window_Gameplay>& f) {
        f.inherit<WindowBase>();
        f.add("debugWinLevel", &Window_Gameplay::debugWinLevel);
        f.add("debugLoseLevel", &Window_Gameplay::debugLoseLevel);
        f.add("_levelText", &Window_Gameplay::_levelText);
    }

    /// Canvas on, onShow, the debug buttons' listeners, then the level number.
    void Show() override;
    /// The debug buttons' listeners off, then canvas off, onHide.
    void Hide() override;

    /// The label's text for a 0-based saved level: "LEVEL " + (level + 1).
    static std::string LevelLabel(int savedLevel);

protected:
    /// Without ShowDebugButtons, makes both debug buttons' objects inactive.
    void created() override;

private:
    void DebugWinLevelHandler();
    void DebugLoseLevelHandler();
};
