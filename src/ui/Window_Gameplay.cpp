#include "src/ui/Window_Gameplay.h"

#include <string>

#include "engine/core/Log.h"
#include "src/game/GameManager.h"
#include "src/game/PlayerStatistics.h"
#include "src/shared/Require.h"

std::string Window_Gameplay::LevelLabel(int savedLevel) { return "LEVEL " + std::to_string(savedLevel + 1); }

void Window_Gameplay::created() {
    if (ShowDebugButtons) return;
    // The click listeners are still wired on Show(): an inactive button takes no press.
    for (engine::Button* button : {debugWinLevel.get(), debugLoseLevel.get()}) {
        if (button) button->object().setActive(false);
    }
}

void Window_Gameplay::Show() {
    // A missing piece stops the rest of this Show, logged; the caller's work goes on.
    try {
        WindowBase::Show();
        auto& win = Tarvex::require(debugWinLevel.get(), "field \"debugWinLevel\"");
        auto& lose = Tarvex::require(debugLoseLevel.get(), "field \"debugLoseLevel\"");
        // Shown twice without a Hide between: still one listener per button.
        win.onClick.unsubscribe(this, &Window_Gameplay::DebugWinLevelHandler);
        win.onClick.subscribe(this, &Window_Gameplay::DebugWinLevelHandler);
        lose.onClick.unsubscribe(this, &Window_Gameplay::DebugLoseLevelHandler);
        lose.onClick.subscribe(this, &Window_Gameplay::DebugLoseLevelHandler);
        auto& label = Tarvex::require(_levelText.get(), "field \"_levelText\"");
        label.setText(LevelLabel(Orbin::PlayerStats::PlayerStatistics::Level()));
    } catch (const engine::MissingReference& e) {
        engine::log::error(displayName() + " Show(): " + e.what());
    }
}

void Window_Gameplay::Hide() {
    // Nothing to take off a button that is gone; the window still hides.
    if (engine::Button* win = debugWinLevel.get()) win->onClick.unsubscribe(this, &Window_Gameplay::DebugWinLevelHandler);
    if (engine::Button* lose = debugLoseLevel.get()) lose->onClick.unsubscribe(this, &Window_Gameplay::DebugLoseLevelHandler);
    try {
        WindowBase::Hide();
    } catch (const engine::MissingReference& e) {
        engine::log::error(displayName() + " Hide(): " + e.what());
    }
}

void Window_Gameplay::DebugWinLevelHandler() {
    Tarvex::require(GameManager::Instance(), (displayName() + ": the GameManager").c_str()).GoToResult(true, 1);
}

void Window_Gameplay::DebugLoseLevelHandler() {
    Tarvex::require(GameManager::Instance(), (displayName() + ": the GameManager").c_str()).GoToResult(false, 1);
}
